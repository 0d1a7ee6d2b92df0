#pragma once
// CoreFixture plus start-up services replaced by fakes that record every
// call ("name arg..." with the loop time) in order.

#include "CoreFixture.h"
#include "Recorded.h"

#include "core/Globals.h"
#include "core/HomeHooks.h"
#include "core/SceneNames.h"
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

// One entry into a screen: its name, parameters, when it began (will-show)
// and how long its transition took (did-show; -1 while it runs).
struct ScreenCall {
    std::string name;
    double timeMs = -1;
    nlohmann::json params;
    double at = 0;
};

// A screen that records its entries and its removal.
class RecordingScreen : public tav::screens::Screen {
public:
    RecordingScreen(std::vector<ScreenCall>* gotos, std::vector<std::string>* calls, const bool* recording)
        : gotos_(gotos), calls_(calls), recording_(recording) {}
    void willShow(const tav::screens::Params& p) override {
        if (*recording_) gotos_->push_back({name(), -1, p.data, loop().now()});
    }
    void didShow(const tav::screens::Params&) override {
        for (auto it = gotos_->rbegin(); it != gotos_->rend(); ++it)
            if (it->name == name() && it->timeMs < 0) {
                it->timeMs = loop().now() - it->at;
                break;
            }
    }
    void destroy() override { calls_->push_back("removeScreen " + name()); }

private:
    static tav::Loop& loop() { return *tav::Loop::current(); }
    std::vector<ScreenCall>* gotos_;
    std::vector<std::string>* calls_;
    const bool* recording_;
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
        for (const char* name : scenes::kAllScenes)
            screens->registerScreen(name, [this] { return std::make_shared<RecordingScreen>(&gotos, &calls, &recording); });
        installFakes();
    }
    void TearDown() override {
        tav::screens::ScreenManager::setCurrent(screens);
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
        s.reclaimMemory = [note] { note("reclaimMemory"); };
        services() = s;
    }

    // Shows `name` at once, as if the user were there, without recording it;
    // "" leaves the app with no screen manager (no screen yet).
    void show(const std::string& name) {
        tav::screens::ScreenManager::setCurrent(name.empty() ? nullptr : screens);
        if (name.empty()) return;
        recording = false;
        screens->gotoScreen(name);
        recording = true;
    }
    // Builds each screen (and shows `name` after), so a removal can be seen.
    void build(const std::vector<std::string>& names, const std::string& name) {
        for (const auto& n : names) show(n);
        show(name);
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

    std::vector<std::string> calls;
    std::vector<ScreenCall> gotos;
    bool recording = true;
};

} // namespace tavrin::test
