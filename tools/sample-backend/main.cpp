// sample-backend: serves the app's backend endpoints from generated data on
// 127.0.0.1 until interrupted.
#include "tools/sample-backend/Backend.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>

int main(int argc, char** argv)
{
    tav::backend::Options options;
    std::string error;
    if (!tav::backend::parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "sample-backend: %s\n"
                             "usage: sample-backend [--port N] [--log FILE] [--seed N] [--stories N] [--settings FILE]\n",
                     error.c_str());
        return 2;
    }

    // Block the stop signals before the server threads start, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    tav::backend::Backend backend(options);
    if (!backend.start()) {
        std::fprintf(stderr, "sample-backend: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    std::printf("listening on %d\n", backend.port());
    std::fflush(stdout);
    if (options.deviceAccountKey.empty())
        std::fprintf(stderr, "sample-backend: no device account key configured; account creation is refused\n");

    int sig = 0;
    sigwait(&stopSignals, &sig);
    backend.stop();
    return 0;
}
