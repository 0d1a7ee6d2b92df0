#include "core/Startup.h"

#include "core/Activity.h"
#include "core/Database.h"
#include "core/MessageBar.h"
#include "core/ProfileSync.h"

#include "platform/analytics/Analytics.h"
#include "platform/display/Bitmap.h"
#include "platform/device/Device.h"
#include "platform/screens/ScreenManager.h"

namespace tavrin {

namespace {
StartupServices& slot() {
    static StartupServices s = defaultServices();
    return s;
}
} // namespace

StartupServices& services() { return slot(); }

StartupServices defaultServices() {
    StartupServices s;
    s.initializeSQL = [] { return initializeSQL(); };
    s.closeSQL = [] { closeSQL(); };
    s.loadStoredUserProfile = [] { return loadStoredUserProfile(); };
    s.downloadUserJsonProfile = [](const std::string& id, bool force) { downloadUserJsonProfile(id, force); };
    s.downloadUserJsonTimeline = [](const std::string& id) { downloadUserJsonTimeline(id); };
    s.armPeriodicProfileRefresh = [] { startPeriodicProfileRefresh(); };
    s.guestLocalStorageMasterController = [](const std::string& mode) {
        return guestLocalStorageMasterController(mode);
    };
    s.displaySnackboxAlert = [](const std::string& text, double seconds) {
        displaySnackboxAlert("Temporary popup template", nullptr, text, seconds);
    };
    s.clearMessageBar = [] { dismissSnackboxAlert(); };
    // Decoded pictures that no image node holds any more.
    s.reclaimMemory = [] { tav::ImageCache::instance().clear(); };
    s.gotoScreen = [](const std::string& name, const std::string& effect, double timeMs,
                      const tav::screens::Params& params) {
        auto* sm = tav::screens::ScreenManager::current();
        return sm && sm->gotoScreen(name, effect, timeMs, params);
    };
    s.removeScreen = [](const std::string& name) {
        auto* sm = tav::screens::ScreenManager::current();
        return sm && sm->removeScreen(name);
    };
    s.currentScreen = [] {
        auto* sm = tav::screens::ScreenManager::current();
        return sm ? sm->currentScreen() : std::string();
    };
    s.http = [] { return tav::net::Http::current(); };
    return s;
}

void resetServices() { slot() = defaultServices(); }

void analyticsEventNumber(const std::string& category, const std::string& action, double label) {
    if (auto* a = tav::analytics::Analytics::current()) a->event(category, action, tav::analytics::Label(label));
}

void analyticsTiming(double ms, const std::string& category, const std::string& variable, double label) {
    if (auto* a = tav::analytics::Analytics::current()) a->timing(ms, category, variable, tav::analytics::Label(label));
}

tav::net::Http* startupHttp() { return services().http ? services().http() : nullptr; }

tav::net::RequestId postStartupForm(const std::string& url, const tav::net::FormFields& fields,
                                    tav::net::Listener listener) {
    auto* http = startupHttp();
    if (!http) return 0;
    tav::net::RequestParams params;
    params.form = fields;
    return http->request(url, "POST", std::move(listener), std::move(params));
}

void snackbox(const std::string& text, double seconds) {
    if (auto& f = services().displaySnackboxAlert) f(text, seconds);
}

} // namespace tavrin
