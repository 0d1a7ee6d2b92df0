#pragma once
// CoreFixture plus what is the account and profile tests' own: screens that
// record their entries, the home screen's hooks recorded as calls, and the
// device-account settings.

#include "tests/core/CoreFixture.h"
#include "Recorded.h"

#include "core/Backend.h"
#include "core/Database.h"
#include "core/FileUtil.h"
#include "core/HomeHooks.h"
#include "core/ProfileSync.h"

#include "platform/analytics/Analytics.h"
#include "platform/anim/Tween.h"
#include "platform/display/Stage.h"
#include "platform/native/Native.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/Http.h"
#include "platform/screens/ScreenManager.h"
#include "platform/text/Encoding.h"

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
    // A 320 x 480 phone.
    AccountsFixture() : CoreFixture("iphone4s") {}
    void SetUp() override {
        CoreFixture::SetUp();
        settings::setOverride(settings::kDeviceAccountKey, "test-device-key-0123456789abcdefghijklmn");
        settings::setOverride(settings::kMailDomain, "devices.example");
        setGlobalConstants();
        for (const char* name : {"scene1", "scene2", "scene3-search", "scene18-error"})
            screens->registerScreen(name, [this] { return std::make_shared<EntryRecorder>(&entries); });
        auto record = [this](const char* name) {
            return [this, name](const std::string& origin, double delay) {
                hookCalls.push_back({name, origin, delay});
            };
        };
        homeHooks()._redrawMenuCallback = record("_redrawMenuCallback");
        homeHooks()._redrawRecommendedImplicit = record("_redrawRecommendedImplicit");
        homeHooks()._redrawRecommendedCallback = record("_redrawRecommendedCallback");
        homeHooks()._redrawRecommendedDecrement = record("_redrawRecommendedDecrement");
        G.USER_LOGGED_IN = "guest";
        G.USER_NAME.clear();
        G.NUM_ARTICLES_READ = 0;
    }
    void TearDown() override {
        closeSQL();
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
    // The topic downloads sent so far (the topic as requested, and when).
    std::vector<Precache> precached() const {
        std::vector<Precache> out;
        for (const auto* r : transport->matching(G.BACKEND_REQUEST_TOPIC)) {
            std::string rest = r->url.substr(G.BACKEND_REQUEST_TOPIC.size());
            out.push_back({tav::text::percentDecode(rest.substr(0, rest.find('&'))), r->atMs});
        }
        return out;
    }

    std::vector<ScreenEntry> entries;
    std::vector<HookCall> hookCalls;
};

} // namespace tavrin::test
