#pragma once
// CoreFixture plus start-up services replaced by fakes that record every
// call ("name arg..." with the loop time) in order.

#include "CoreFixture.h"

#include "core/Globals.h"
#include "core/HomeHooks.h"
#include "core/Startup.h"

#include "platform/analytics/Analytics.h"
#include "platform/anim/Tween.h"
#include "platform/display/Stage.h"
#include "platform/input/Input.h"
#include "platform/native/Native.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/Http.h"

#include <memory>
#include <string>
#include <vector>

namespace tavrin::test {

struct ScreenCall {
    std::string name, effect;
    double timeMs = 0;
    nlohmann::json params;
    double at = 0;
};

class StartupFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // A Nexus 5 on Android 5.1 (2.25 x 4 inches at 480 dpi), on Wi-Fi.
        device.platformVersion = "5.1";
        device.build = "2015.2731";
        device.model = "Nexus 5";
        device.architecture = "armeabi-v7a";
        device.deviceName = "unknown";
        device.density = 480;
        device.pixelWidth = 1080, device.pixelHeight = 1920;
        device.network = {true, false};
        applyFacts();
        setAnalyticsErrorSink([this](const std::string& text, bool fatal) { analytics.error(text, fatal); });
        homeHooks() = {};
        installFakes();
    }
    void TearDown() override {
        setAnalyticsErrorSink(nullptr);
        homeHooks() = {};
        resetServices();
        CoreFixture::TearDown();
    }

    void installFakes() {
        StartupServices s;
        auto note = [this](std::string what) { calls.push_back(std::move(what)); };
        s.initializeSQL = [note] { note("initializeSQL"); return true; };
        s.closeSQL = [note] { note("closeSQL"); };
        s.loadStoredUserProfile = [note] { note("loadStoredUserProfile"); return true; };
        s.downloadUserJsonProfile = [note](const std::string& id, bool force) {
            note("downloadUserJsonProfile " + id + (force ? " forced" : ""));
        };
        s.downloadUserJsonTimeline = [note](const std::string& id) { note("downloadUserJsonTimeline " + id); };
        s.armPeriodicProfileRefresh = [note] { note("armPeriodicProfileRefresh"); };
        s.guestLocalStorageMasterController = [note](const std::string& mode) {
            note("guestLocalStorageMasterController " + mode);
            return true;
        };
        s.displaySnackboxAlert = [this](const std::string& text, double seconds) {
            snacks.push_back({text, seconds, loop.now()});
        };
        s.clearMessageBar = [note] { note("clearMessageBar"); };
        s.gotoScreen = [this](const std::string& name, const std::string& effect, double t,
                              const tav::screens::Params& p) {
            gotos.push_back({name, effect, t, p.data, loop.now()});
            shownScreen = name;
            return true;
        };
        s.removeScreen = [note](const std::string& name) {
            note("removeScreen " + name);
            return true;
        };
        s.currentScreen = [this] { return shownScreen; };
        s.reclaimMemory = [note] { note("reclaimMemory"); };
        s.http = [this] { return http; };
        services() = s;
    }

    // Installs the edited profile, with memory in use as a running app has.
    void applyFacts() {
        auto& d = applyDevice();
        d.setAppMemoryKb((3 * 1048576.0 + 4000) / 1024);
        d.setTextureMemoryBytes(12582912);
    }

    // Hits of one kind ("event", "error", "timing") recorded by analytics.
    std::vector<nlohmann::json> hits(const std::string& call) const { return analytics.log().calls(call); }
    std::vector<std::string> eventActions() const {
        std::vector<std::string> out;
        for (auto& h : hits("event")) out.push_back(h.value("category", "") + "/" + h.value("action", ""));
        return out;
    }
    std::vector<std::string> requestedUrls() const {
        std::vector<std::string> out;
        for (auto& r : transport->requests()) out.push_back(r.method + " " + r.url);
        return out;
    }
    void savePref(const std::string& key, const std::string& value) {
        writeFile(tav::fs::Dir::Documents, key + ".pref", value + "\n");
    }

    struct Snack {
        std::string text;
        double seconds;
        double at;
    };

    std::vector<std::string> calls;
    std::vector<ScreenCall> gotos;
    std::vector<Snack> snacks;
    std::string shownScreen;
};

} // namespace tavrin::test
