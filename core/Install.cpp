#include "core/Install.h"

#include "core/AppServices.h"
#include "core/Main.h"
#include "core/PlatformDevice.h"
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

// Each seam asks for the Runtime alive at the call, so nothing dangles once
// it is gone.
void connectPlatformHooks() {
    auto& h = hooks();
    h.deviceInfo = [] {
        auto* d = tav::device::Device::current();
        return d ? deviceInfoFrom(*d) : DeviceInfo{};
    };
    h.currentScreen = [] {
        auto* sm = tav::screens::ScreenManager::current();
        return sm ? sm->currentScreen() : std::string();
    };
    h.playSound = [](const std::string& path, double volume) {
        auto* audio = tav::audio::Audio::current();
        auto* files = tav::fs::FileSystem::current();
        if (!audio || !files) return;
        auto full = files->path(tav::fs::Dir::Resources, path);
        if (!full) return;
        if (auto sound = audio->load(*full)) {
            audio->setVolume(volume);
            audio->play(sound);
        }
    };
    h.statusBarTranslucent = [] {
        if (auto* n = tav::native::Native::current()) n->statusBar().setStyle("translucent");
    };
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
