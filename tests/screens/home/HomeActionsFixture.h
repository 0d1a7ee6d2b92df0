#pragma once
// The home screen with loaded tabs, for its actions: the events the tab
// view and the drawer send, and what the user then sees (screens opened,
// preferences, requests, the message bar, analytics).

#include "tests/screens/home/Scene1Fixture.h"

#include "core/Preferences.h"
#include "core/Stack.h"

#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin::test {

// A Home summary: `sections` sections of `perSection` stories, each story
// chosen for its section's topic ("TOP_NEWS" first).
inline Json homeSections(int sections, int perSection, int firstId = 100) {
    Json out = Json::array();
    int id = firstId;
    for (int s = 0; s < sections; ++s) {
        Json list = stories(perSection, id);
        for (auto& story : list) story["chosen_for_topic"] = s == 0 ? "TOP_NEWS" : "topic " + std::to_string(s);
        id += perSection;
        out.push_back(list);
    }
    return out;
}

class HomeActionsFixture : public Scene1Fixture {
protected:
    explicit HomeActionsFixture(const std::string& profile = "android-phone") : Scene1Fixture(profile) {}

    void SetUp() override {
        Scene1Fixture::SetUp();
        G.SCREEN_STACK = Stack::Create();
        for (auto* flag : {&G.SCENE1_SEARCH_ICON_TAPPED, &G.SCENE1_LAYOUT_MODE_CHANGED, &G.SCENE1_LEFT_MENU_SHOWN,
                           &G.SCENE1_LEFT_RIGHT_SWIPED})
            *flag = "no";
        for (int t = 1; t <= 5; ++t) G.TAB_DISPLAYED[t] = "displayed";
        G.SHOW_SUMMARY_OVERLAY = "show overlay";
    }

    // The home screen with tab `n` loaded from `list` and shown.
    void load(int n, const Json& list) {
        static const char* parts[] = {"", "/summary/user", "/stream?", "/trending?", "/local_search?", "/topics?"};
        scene()->feedRequestController("force new", n);
        ASSERT_TRUE(answer(parts[n], list.dump()));
        if (scene()->tabs()->getActiveTab() != n) switchTo(n);
    }

    // An event of the tab view, with a tap at (x, y).
    void act(const std::string& word, const Json& value = nullptr, const Json& value2 = nullptr, double x = 100,
             double y = 200) {
        BoxTouch t;
        t.x = x, t.y = y, t.isTap = true, t.phase = tav::TouchPhase::Ended;
        scene()->homeTabViewListener(t, word, value, value2);
    }
    void drawerAct(const std::string& word, const Json& value = nullptr, const Json& value2 = nullptr) {
        tav::TouchEvent e;
        e.x = 100, e.y = 300;
        scene()->homeDrawerListener(&e, word, value, value2);
    }

    // Labels of the analytics events with `action` ("-" for none).
    std::vector<std::string> events(const std::string& action) const {
        std::vector<std::string> out;
        for (const auto& h : analytics.log().calls("event"))
            if (h.value("action", "") == action) out.push_back(h["label"].is_string() ? h["label"].get<std::string>() : "-");
        return out;
    }
    std::vector<std::string> screenViews() const {
        std::vector<std::string> out;
        for (const auto& h : analytics.log().calls("screen")) out.push_back(h.value("name", ""));
        return out;
    }
    std::string pref(const std::string& key) const { return getPreference(key).value_or("<none>"); }
    std::vector<std::string> stack() const { return G.SCREEN_STACK ? G.SCREEN_STACK->list() : std::vector<std::string>{}; }
    int active() const { return scene()->tabs()->getActiveTab(); }
    // Back to scene1 from a stand-in, as its back button would.
    void back(const std::string& from) {
        standIn(from)->goBack();
        frames(2);
    }
};

} // namespace tavrin::test
