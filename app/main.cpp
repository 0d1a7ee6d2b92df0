// tavrin-news: the app on a device profile, in a window or headless.
// The app's start-up module registers its entry with tav::setAppEntry;
// a build without it runs an empty stage.
#include "platform/app/Runner.h"

#if TAVRIN_HAVE_APP
#include "core/Install.h"
#include "platform/app/Runtime.h"
#include "screens/article/Scene2.h"
#include "screens/home/Scene1.h"
#endif

#include <iostream>

int main(int argc, char** argv) {
#if TAVRIN_HAVE_APP
    tavrin::installApp();
    // The screens are registered before the core's start-up opens the first one.
    tav::setAppEntry([core = tav::appEntry()](tav::Runtime& rt) {
        tavrin::Scene1::registerWith(rt.screens());
        tavrin::Scene2::registerScreens(rt.screens());
        if (core) core(rt);
    });
#endif
    std::vector<std::string> args(argv, argv + argc);
    return tav::app::runMain(args, std::cout, std::cerr);
}
