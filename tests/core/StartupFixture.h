#pragma once
// CoreFixture plus recording screens under every scene name, and ways to
// see what start-up and the lifecycle handlers leave behind: the database
// handle, the picture cache, the requests and the analytics hits.

#include "CoreFixture.h"
#include "Recorded.h"

#include "core/Globals.h"
#include "core/HomeHooks.h"
#include "core/SceneNames.h"

#include "platform/db/Database.h"
#include "platform/display/Bitmap.h"

#include "platform/analytics/Analytics.h"
#include "platform/anim/Tween.h"
#include "platform/display/Stage.h"
#include "platform/input/Input.h"
#include "platform/native/Native.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/Http.h"

#include <functional>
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

// Called with the screen's name when a recording screen begins to show, or
// is removed.
using ScreenProbe = std::function<void(const std::string&)>;

// A screen that records its entries and its removal.
class RecordingScreen : public tav::screens::Screen {
public:
    RecordingScreen(std::vector<ScreenCall>* gotos, std::vector<std::string>* calls, const bool* recording,
                    const ScreenProbe* onShow = nullptr, const ScreenProbe* onRemove = nullptr)
        : gotos_(gotos), calls_(calls), recording_(recording), onShow_(onShow), onRemove_(onRemove) {}
    void willShow(const tav::screens::Params& p) override {
        if (!*recording_) return;
        gotos_->push_back({name(), -1, p.data, loop().now()});
        if (onShow_ && *onShow_) (*onShow_)(name());
    }
    void didShow(const tav::screens::Params&) override {
        for (auto it = gotos_->rbegin(); it != gotos_->rend(); ++it)
            if (it->name == name() && it->timeMs < 0) {
                it->timeMs = loop().now() - it->at;
                break;
            }
    }
    void destroy() override {
        calls_->push_back("removeScreen " + name());
        if (onRemove_ && *onRemove_) (*onRemove_)(name());
    }

private:
    static tav::Loop& loop() { return *tav::Loop::current(); }
    std::vector<ScreenCall>* gotos_;
    std::vector<std::string>* calls_;
    const bool* recording_;
    const ScreenProbe* onShow_;
    const ScreenProbe* onRemove_;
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
            screens->registerScreen(
                name, [this] { return std::make_shared<RecordingScreen>(&gotos, &calls, &recording, &onShow, &onRemove);
            });
    }
    void TearDown() override {
        tav::screens::ScreenManager::setCurrent(screens);
        CoreFixture::TearDown();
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
    // Whether "data.db" is open as the app's database.
    static bool databaseOpen() { return G.db && G.db->isOpen(); }
    // Descriptions of the analytics errors sent so far, in order.
    std::vector<std::string> errorDescriptions() const {
        std::vector<std::string> out;
        for (auto& h : hits("error")) out.push_back(h.value("description", ""));
        return out;
    }
    // Decodes one picture of the repository into the process's picture
    // cache; the number of pictures the cache holds.
    static std::size_t cachePicture() {
        auto& cache = tav::ImageCache::instance();
        EXPECT_NE(cache.load(tav::testing::repositoryResources() + "/art/circles/circle-grey.png"), nullptr);
        return cache.size();
    }
    static std::size_t cachedPictures() { return tav::ImageCache::instance().size(); }

    // Screen removals ("removeScreen name"), in order.
    std::vector<std::string> calls;
    std::vector<ScreenCall> gotos;
    bool recording = true;
    // Run as each recorded entry begins and as each screen is removed (to
    // see the state at that moment).
    ScreenProbe onShow, onRemove;
};

} // namespace tavrin::test
