#include "core/Install.h"

#include "core/Main.h"
#include "core/Settings.h"
#include "core/Startup.h"

#include "platform/app/Runtime.h"

#include <iostream>

namespace tavrin {

void appEntry(tav::Runtime& runtime) {
    if (!runtime.options().backend.empty()) settings::setOverride(settings::kBackendRoot, runtime.options().backend);
    resetServices();
    services().onUncaughtError = [](const std::string& message, const std::string& trace) {
        std::cerr << "uncaught error: " << message << "\n";
        if (trace != "No stack trace received") std::cerr << trace << "\n";
    };
    main::run();
}

void installApp() { tav::setAppEntry([](tav::Runtime& rt) { appEntry(rt); }); }

} // namespace tavrin
