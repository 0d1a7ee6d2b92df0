#pragma once
// CoreFixture plus what the account and profile code reaches: an Http over a
// FakeTransport as the app's backend, a stage with a screen manager whose
// screens record their entries, the native stand-ins (alerts), analytics,
// the home screen's hooks recorded as calls, and the open database.

#include "tests/core/CoreFixture.h"
#include "Recorded.h"

#include "core/Backend.h"
#include "core/Database.h"
#include "core/FileUtil.h"
#include "core/Hooks.h"
#include "core/ProfileSync.h"

#include "platform/analytics/Analytics.h"
#include "platform/anim/Tween.h"
#include "platform/display/Stage.h"
#include "platform/native/Native.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/Http.h"
#include "platform/screens/ScreenManager.h"

#include <memory>
#include <string>
#include <vector>

namespace tavrin::test {

struct ScreenEntry {
    std::string screen;
    nlohmann::json params;
};

class EntryRecorder : public tav::screens::Screen {
public:
    explicit EntryRecorder(std::vector<ScreenEntry>* log) : log_(log) {}
    void willShow(const tav::screens::Params& p) override { log_->push_back({name(), p.data}); }

private:
    std::vector<ScreenEntry>* log_;
};

struct HookCall {
    std::string name, origin;
    double delayMs;
    bool operator==(const HookCall&) const = default;
};

class AccountsFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        settings::setOverride(settings::kDeviceAccountKey, "test-device-key-0123456789abcdefghijklmn");
        settings::setOverride(settings::kMailDomain, "devices.example");
        setGlobalConstants();
        stage = tav::Stage::create(320, 480);
        tav::Stage::setCurrent(stage.get());
        tweens = std::make_unique<tav::anim::Tweens>(loop);
        tav::anim::Tweens::setCurrent(tweens.get());
        screens = std::make_unique<tav::screens::ScreenManager>(*stage, loop, *tweens);
        tav::screens::ScreenManager::setCurrent(screens.get());
        for (const char* name : {"scene1", "scene2", "scene3-search", "scene18-error"})
            screens->registerScreen(name, [this] { return std::make_shared<EntryRecorder>(&entries); });
        tav::native::Native::setCurrent(&native);
        tav::analytics::Analytics::setCurrent(&analytics);
        transport = std::make_shared<tav::net::FakeTransport>(loop);
        http = std::make_unique<tav::net::Http>(loop, transport);
        setBackend(http.get());
        apphooks::clear();
        for (const char* name : {apphooks::kRedrawMenuCallback, apphooks::kRedrawRecommendedImplicit,
                                 apphooks::kRedrawRecommendedCallback, apphooks::kRedrawRecommendedDecrement}) {
            std::string n = name;
            apphooks::registerHook(n, apphooks::RedrawHook([this, n](const std::string& origin, double delay) {
                                       hookCalls.push_back({n, origin, delay});
                                   }));
        }
        syncSeams() = SyncSeams{};
        syncSeams().precacheTopic = [this](const std::string& t) { precached.push_back({t, loop.now()}); };
        syncSeams().updateProposed = [this](const std::vector<std::string>& t) { proposed.push_back(t); };
        syncSeams().messageBar = [this](const std::string& t, double s) { messages.push_back({t, s}); };
        G.USER_LOGGED_IN = "guest";
        G.USER_NAME.clear();
        G.NUM_ARTICLES_READ = 0;
    }
    void TearDown() override {
        syncSeams() = SyncSeams{};
        apphooks::clear();
        closeSQL();
        setBackend(nullptr);
        http.reset();
        G.pixellatedBackgroundRect.reset();
        tav::analytics::Analytics::setCurrent(nullptr);
        tav::native::Native::setCurrent(nullptr);
        tav::screens::ScreenManager::setCurrent(nullptr);
        screens.reset();
        tav::anim::Tweens::setCurrent(nullptr);
        tweens.reset();
        tav::Stage::setCurrent(nullptr);
        stage.reset();
        CoreFixture::TearDown();
    }

    // Requests whose url starts with the backend root followed by `path`.
    std::vector<const tav::net::FakeRequest*> sent(const std::string& path) const {
        return transport->matching(G.BACKEND_REQUEST_STRING + path);
    }
    bool errorSent(const std::string& text) const {
        return analyticsErrorSent(text);
    }
    std::vector<std::string> errors() const {
        return analyticsErrorTexts();
    }
    std::vector<std::string> events() const {
        return analyticsEventNames(analytics);
    }
    // Answers the newest pending request whose url starts with root + path.
    bool answer(const std::string& path, int status, const std::string& body) {
        return answerNewestPending(*transport, loop, G.BACKEND_REQUEST_STRING + path, status, body, 1);
    }
    std::vector<HookCall> hookCallsOf(const std::string& name) const {
        std::vector<HookCall> out;
        for (auto& c : hookCalls)
            if (c.name == name) out.push_back(c);
        return out;
    }

    struct Precache {
        std::string topic;
        double atMs;
    };
    struct Message {
        std::string text;
        double seconds;
    };

    std::shared_ptr<tav::Stage> stage;
    std::unique_ptr<tav::anim::Tweens> tweens;
    std::unique_ptr<tav::screens::ScreenManager> screens;
    tav::native::Native native;
    tav::analytics::Analytics analytics;
    std::shared_ptr<tav::net::FakeTransport> transport;
    std::unique_ptr<tav::net::Http> http;
    std::vector<ScreenEntry> entries;
    std::vector<HookCall> hookCalls;
    std::vector<Precache> precached;
    std::vector<std::vector<std::string>> proposed;
    std::vector<Message> messages;
};

} // namespace tavrin::test
