#include "core/Install.h"

#include "core/AppServices.h"
#include "core/Main.h"
#include "core/Settings.h"
#include "core/Startup.h"

#include "platform/analytics/Analytics.h"
#include "platform/app/Runtime.h"
#include "platform/audio/Audio.h"
#include "platform/device/Device.h"
#include "platform/fs/FileSystem.h"
#include "platform/native/Native.h"
#include "platform/screens/ScreenManager.h"

#include <iostream>

namespace tavrin {

namespace {

// Analytics errors go to the runtime's analytics client.
void connectPlatformHooks() {
    setAnalyticsErrorSink([](const std::string& text, bool fatal) {
        if (auto* a = tav::analytics::Analytics::current()) a->error(text, fatal);
    });
}

} // namespace

void appEntry(tav::Runtime& runtime) {
    if (!runtime.options().backend.empty()) settings::setOverride(settings::kBackendRoot, runtime.options().backend);
    connectPlatformHooks();
    resetServices();
    services().onUncaughtError = [](const std::string& message, const std::string& trace) {
        std::cerr << "uncaught error: " << message << "\n";
        if (trace != "No stack trace received") std::cerr << trace << "\n";
    };
    main::run();
}

void installApp() { tav::setAppEntry([](tav::Runtime& rt) { appEntry(rt); }); }

} // namespace tavrin
