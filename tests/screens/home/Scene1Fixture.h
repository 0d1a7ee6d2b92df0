#pragma once
// A home screen on the virtual clock: the core's state for a chosen account
// and device class, scene1 registered with the screen manager, the database
// open, and helpers that answer the FakeTransport with story lists.

#include "tests/core/CoreFixture.h"
#include "tests/core/StandInScreen.h"

#include "screens/home/Scene1.h"

#include "core/AppServices.h"
#include "core/Constants.h"
#include "core/Database.h"
#include "core/FileUtil.h"
#include "core/Globals.h"
#include "core/HomeHooks.h"
#include "core/MessageBar.h"
#include "core/Records.h"

#include "platform/display/Text.h"
#include "platform/net/FakeTransport.h"
#include "platform/screens/ScreenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin::test {

inline constexpr const char* kUserId = "0123456789abcdef0123456789abcdef";

// A list of `n` stories with ids from `firstId`, newest first, each long
// enough that any list is over the empty-reply bound.
inline Json stories(int n, int firstId = 100, double createtime = 1700000000) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i) {
        const std::string id = std::to_string(firstId + i);
        list.push_back({{"id", id},
                        {"title", "Story " + id},
                        {"site", "Site"},
                        {"summary", "A summary long enough to matter."},
                        {"createtime", createtime - i * 60},
                        {"nbArticles", 1},
                        // Kept by the Recommended and Hot News filters.
                        {"rank", 10},
                        {"trending", 1},
                        {"articles", Json::array({{{"title", "Story " + id}, {"site", "Site"}, {"url", "http://x/" + id}}})}});
    }
    return list;
}

class Scene1Fixture : public CoreFixture {
protected:
    explicit Scene1Fixture(const std::string& profile = "android-phone") : CoreFixture(profile) {
        // The tab view draws the app's own icons.
        std::filesystem::remove(root / "res");
        std::filesystem::create_directory_symlink(tav::testing::repositoryResources(), root / "res");
    }

    void SetUp() override {
        CoreFixture::SetUp();
        homeHooks() = {};
        G.USER_NAME = kUserId;
        G.USER_LOGGED_IN = "user logged in";
        for (int t = 1; t <= 5; ++t) G.NEWS_VIEW_TEMPLATE[t] = "smart";
        G.PULL_DOWN_HOT_NEWS_PREF = "Top + Trending News";
        G.NEWS_VIEW_LAST_TOPIC = "All Topics";
        G.DEVICE_LOCATION_PERMITTED = "enabled";
        G.DEVICE_LOCATION_REQUESTED = "requested";
        G.DEVICE_TYPE = "android";
        G.IS_RETINA_DEVICE = false;
        G.USER_PROFILE = {{"subjects", Json::array({"science", "world news"})}};
        G.TIME_PRINT_MODE_ENABLED = "disabled";
        initializeSQL();
        Scene1::registerWith(*screens);
        // A screen to cover the home screen with.
        screens->registerScreen(scenes::kScene9Settings, [] { return std::make_shared<tav::screens::Screen>(); });
        // The screens the home screen opens, as recording stand-ins.
        registerStandIns(*screens, visits, {scenes::kScene2, scenes::kScene3Search, scenes::kScene5Timeline,
                                            scenes::kScene6Topics, scenes::kScene8Webview,
                                            scenes::kScene12AddSubjects, scenes::kScene13PhysicsSubjectSelection,
                                            scenes::kScene22EditedSubjects});
    }
    void TearDown() override {
        if (screens->exists(Scene1::kName)) screens->removeScreen(Scene1::kName);
        homeHooks() = {};
        closeSQL();
        CoreFixture::TearDown();
    }

    void guest() {
        G.USER_NAME.clear();
        G.USER_LOGGED_IN = "guest";
    }

    Scene1& open(tav::screens::Params params = {}) {
        screens->gotoScreen(Scene1::kName, "", 0, params);
        return *scene();
    }
    Scene1* scene() const { return dynamic_cast<Scene1*>(screens->getScreen(Scene1::kName)); }
    const home::HomeTabs::Tab& tab(int n) const { return scene()->tabs()->tab(n); }
    // Ids of the rows drawn on a tab.
    std::vector<std::string> rowIds(int n) const {
        std::vector<std::string> out;
        for (const auto& r : tab(n).rows) {
            // Story cards only: headers, arrows, tips and the tail are not stories.
            const auto cls = r->get(bt::class_).value_or("");
            if (cls != "special" && cls != "overlay") out.push_back(r->get(bt::id).value_or(""));
        }
        return out;
    }
    // A file written through the app's file layer, stamped with the app's clock.
    void store(tav::fs::Dir dir, const std::string& name, const std::string& content) {
        ASSERT_TRUE(files::writeAtomic(dir, name, content));
    }
    // The user moves to tab n; the tab view reports it once the slide ends.
    void switchTo(int n) {
        scene()->tabs()->switchToTab(n, 0);
        frames(2);
    }
    std::string page(int n) const { return tab(n).page.value_or(""); }

    std::string url(const std::string& path) const { return G.BACKEND_REQUEST_STRING + path; }
    // Requests whose address contains `part`.
    std::vector<const tav::net::FakeRequest*> sent(const std::string& part) const {
        std::vector<const tav::net::FakeRequest*> out;
        for (const auto& r : transport->requests())
            if (r.url.find(part) != std::string::npos) out.push_back(&r);
        return out;
    }
    // The newest pending request whose address contains `part`, or 0.
    tav::net::RequestId pending(const std::string& part) const {
        for (auto it = transport->requests().rbegin(); it != transport->requests().rend(); ++it)
            if (it->url.find(part) != std::string::npos && it->state == tav::net::FakeRequest::State::Pending)
                return it->id;
        ADD_FAILURE() << "no pending request for " << part;
        return 0;
    }
    // Answers it (or fails it as a time-out) and lets the reply arrive.
    bool answer(const std::string& part, const std::string& body, int status = 200) {
        auto id = pending(part);
        if (!id) return false;
        transport->respond(id, status, body);
        frames(2);
        return true;
    }
    bool fail(const std::string& part) {
        auto id = pending(part);
        if (!id) return false;
        transport->fail(id, "timed out");
        frames(2);
        return true;
    }
    // The entries of a stand-in (see SetUp) in a phase.
    std::vector<Visit> opened(const std::string& screen, const std::string& phase = "willShow") const {
        return visitsOf(*visits, screen, phase);
    }
    Recorder* standIn(const std::string& name) const { return dynamic_cast<Recorder*>(screens->getScreen(name)); }

    std::string bar() const {
        auto text = std::dynamic_pointer_cast<tav::Text>(snackboxText());
        return text ? text->text() : "";
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (auto& h : analytics.log().calls("error")) out.push_back(h.value("description", ""));
        return out;
    }

    std::shared_ptr<std::vector<Visit>> visits = std::make_shared<std::vector<Visit>>();
};

} // namespace tavrin::test
