// tavrin-news: the app on a device profile, in a window or headless.
// The app's start-up module registers its entry with tav::setAppEntry;
// until it does, the stage stays empty.
#include "platform/app/Runner.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return tav::app::runMain(args, std::cout, std::cerr);
}
