// tavrin-news: the app on a device profile, in a window or headless.
// The app's start-up module registers its entry with tav::setAppEntry;
// a build without it runs an empty stage.
#include "platform/app/Runner.h"

#if TAVRIN_HAVE_APP
#include "core/Install.h"
#include "platform/app/Runtime.h"
#if __has_include("screens/home/Scene1.h")
#include "screens/home/Scene1.h"
#define TAVRIN_HAVE_HOME 1
#endif
#endif

#include <iostream>

int main(int argc, char** argv) {
#if TAVRIN_HAVE_APP
    tavrin::installApp();
#if TAVRIN_HAVE_HOME
    // The screens register before the core's entry opens the first one.
    tav::setAppEntry([entry = tav::appEntry()](tav::Runtime& rt) {
        tavrin::Scene1::registerWith(rt.screens());
        if (entry) entry(rt);
    });
#endif
#endif
    std::vector<std::string> args(argv, argv + argc);
    return tav::app::runMain(args, std::cout, std::cerr);
}
