#pragma once
// CoreFixture plus what is the topic, suggestion and location tests' own:
// screens that record their entries, the home screen's location hooks
// recorded as calls, and the packaged topic files copied into the resource
// directory.

#include "tests/core/CoreFixture.h"
#include "Recorded.h"

#include "core/Backend.h"
#include "core/Database.h"
#include "core/HomeHooks.h"

#include "platform/analytics/Analytics.h"
#include "platform/anim/Tween.h"
#include "platform/display/Stage.h"
#include "platform/location/Location.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/Http.h"
#include "platform/screens/ScreenManager.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tavrin::test {

struct Entry {
    std::string screen;
    nlohmann::json params;
};

class EntryScreen : public tav::screens::Screen {
public:
    // Both pointers are borrowed, so the list and the counter must outlive any call made to the
    // screen.
    EntryScreen(std::vector<Entry>* log, int* creates) : log_(log), creates_(creates) {}
    void create(const tav::screens::Params&) override { ++*creates_; }
    void willShow(const tav::screens::Params& p) override { log_->push_back({name(), p.data}); }

private:
    std::vector<Entry>* log_;
    int* creates_;
};

struct LocationHookCall {
    std::optional<std::string> message, analyticsText;
    bool operator==(const LocationHookCall&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const LocationHookCall& c) {
        return os << "(" << c.message.value_or("<none>") << ", " << c.analyticsText.value_or("<none>") << ")";
    }
};

class TopicsFixture : public CoreFixture {
protected:
    // A 320 x 480 phone.
    TopicsFixture() : CoreFixture("iphone4s") {}
    void SetUp() override {
        CoreFixture::SetUp();
        for (const char* name : {"scene1", "scene2", "scene9-settings", "scene10-proposed"})
            screens->registerScreen(name, [this] { return std::make_shared<EntryScreen>(&entries, &creates); });
        copyResource("txt/subjects.json");
        copyResource("txt/initial_signup_topics_full.json");
    }
    // The database is closed first, while what the base fixture set up is still in place.
    void TearDown() override {
        closeSQL();
        CoreFixture::TearDown();
    }

    // Works on a copy under the test's root, so a test may delete or change the file without
    // touching the source tree. Overwriting lets the same file be copied twice without an
    // exception.
    void copyResource(const std::string& rel) {
        auto to = root / "res" / rel;
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(std::filesystem::path(TAVRIN_SOURCE_DIR) / "resources" / rel, to,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Hook calls are recorded only in tests that call this first.
    void recordLocationHooks() {
        homeHooks()._locationErrorCallback = [this](const std::optional<std::string>& m,
                                                    const std::optional<std::string>& a) {
            locationErrors.push_back({m, a});
        };
        homeHooks()._renderLocalNewsAfterDownload = [this] { ++localNewsRenders; };
    }

    std::vector<const tav::net::FakeRequest*> sent(const std::string& urlPrefix) const {
        return transport->matching(urlPrefix);
    }
    bool errorSent(const std::string& text) const {
        return analyticsErrorSent(text);
    }
    std::vector<std::string> events() const {
        return analyticsEventNames(analytics);
    }
    // Answers the newest pending request whose url starts with the prefix.
    bool answer(const std::string& urlPrefix, int status, const std::string& body) {
        return answerNewestPending(*transport, loop, urlPrefix, status, body, 20);
    }
    // Fails the newest matching request and returns false if there is none. The loop then runs 20
    // ms on, so that handlers of the failure can act before the test looks.
    bool failLast(const std::string& urlPrefix) {
        auto reqs = sent(urlPrefix);
        if (reqs.empty()) return false;
        bool ok = transport->fail(reqs.back()->id);
        loop.advance(20);
        return ok;
    }
    // Gives the first line of the stored file. A file that can't be opened gives nullopt, while an
    // empty one gives an empty string.
    std::optional<std::string> pref(const std::string& key) const {
        std::ifstream in(docPath(key + ".pref"));
        if (!in) return std::nullopt;
        std::string line;
        std::getline(in, line);
        return line;
    }

    std::vector<Entry> entries;
    int creates = 0;
    std::vector<LocationHookCall> locationErrors;
    int localNewsRenders = 0;
};

} // namespace tavrin::test
