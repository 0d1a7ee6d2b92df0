#pragma once
// The article view on a fresh app: the engine of RuntimeFixture on a device
// profile, the app's globals set as start-up sets them, the view registered
// under both names and recording stand-ins for the screens it goes to
// (they keep every set of parameters and go back by popping SCREEN_STACK).

#include "tests/core/StandInScreen.h"
#include "tests/support/RuntimeFixture.h"

#include "core/AppServices.h"
#include "core/AppState.h"
#include "core/Constants.h"
#include "core/Device.h"
#include "core/Globals.h"
#include "core/MessageBar.h"
#include "core/Preferences.h"
#include "core/SceneNames.h"
#include "core/Settings.h"
#include "core/TextHelpers.h"
#include "screens/article/Scene2.h"

#include "platform/screens/Screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tavrin::test {

inline Json makeStory(const std::string& id, int articles = 1) {
    Json s = {{"id", id},
              {"title", "Story " + id + " headline about the harbour"},
              {"site", "Harbour Times"},
              {"summary", std::string(150, 'a')},
              {"createtime", 1700000000},
              {"subjects", Json::array({"Harbours", "Shipping"})},
              {"nbArticles", articles},
              {"image_is_logo", 0},
              {"image_width", -1},
              {"image_height", -1}};
    Json list = Json::array();
    for (int i = 0; i < articles; ++i)
        list.push_back({{"title", i == 0 ? s["title"].get<std::string>() : "Other view " + std::to_string(i)},
                        {"site", i == 0 ? "Harbour Times" : "Coast News"},
                        {"url", "https://news.example/" + id + "/" + std::to_string(i)},
                        {"summary", i == 0 ? s["summary"].get<std::string>() : "another " + std::to_string(i)}});
    s["articles"] = list;
    return s;
}

inline std::vector<RecordRef> makeList(int n) {
    std::vector<RecordRef> out;
    for (int i = 1; i <= n; ++i) out.push_back(std::make_shared<Json>(makeStory(std::to_string(1000 + i))));
    return out;
}

class ArticleFixture : public tav::testing::RuntimeFixture {
protected:
    explicit ArticleFixture(const std::string& device = "iphone5", bool pango = false)
        : RuntimeFixture(tav::testing::testOptions(device, pango)) {}

    void SetUp() override {
        resetAppState();
        Scene2::resetRunState();
        setGlobalConstants();
        createScreenStacks();
        detectDevice();
        setDefaultVariablesOnBoot();
        tavrinutils::setStatusBarColor("boot");
        tavrinutils::updateOrientationTime();
        G.USER_LOGGED_IN = "guest";
        G.USER_PROFILE = {{"subjects", Json::array({"Shipping"})}};
        savePreference("embark_scene2_shown", "shown");  // no tip unless a test asks
        Scene2::registerScreens(*screens);
        for (const auto& n : standIns) standIn(n);
        screens->gotoScreen(scenes::kScene1);
        advance(50);
        log->clear();
    }
    void TearDown() override {
        resetAppState();
        Scene2::resetRunState();
    }

    void standIn(const std::string& name) { registerStandIns(*screens, log, {name}); }

    // Opens the view as an opener does: pushes the opener, removes the
    // view and enters it; then lets `settle` ms pass.
    void open(std::vector<RecordRef> list, double index, const std::string& opener = scenes::kScene1,
              tav::screens::Params extra = {}, const std::string& name = scenes::kScene2, double settle = 1000) {
        G.SCREEN_STACK->push(opener);
        screens->removeScreen(name);
        extra.setObject("clusterTable", std::move(list));
        extra.set("sceneSendIndex", index);
        extra.set("scenePrevious", opener);
        screens->gotoScreen(name, G.SCENE_FORWARD_EFFECT, G.SCENE_SWITCH_SPEED, extra);
        advance(settle);
    }

    // The same without a transition and without letting time pass.
    void enter(std::vector<RecordRef> list, double index) {
        G.SCREEN_STACK->push(scenes::kScene1);
        tav::screens::Params p;
        p.setObject("clusterTable", std::move(list));
        p.set("sceneSendIndex", index);
        screens->gotoScreen(scenes::kScene2, "", 0, p);
    }

    Scene2* view(const std::string& name = scenes::kScene2) {
        return dynamic_cast<Scene2*>(screens->getScreen(name));
    }
    Recorder* recorder(const std::string& name) { return dynamic_cast<Recorder*>(screens->getScreen(name)); }

    std::vector<Visit> visits(const std::string& screen, const std::string& phase = "willShow") const {
        return visitsOf(*log, screen, phase);
    }

    double W() const { return screens->contentWidth(); }
    double H() const { return screens->contentHeight(); }

    // A horizontal drag across the current page by dx, at mid height.
    void swipe(double dx, int steps = 6) {
        const double x0 = dx < 0 ? W() - 40 : 40;
        drag(x0, H() / 2, x0 + dx, H() / 2, steps);
    }
    // A vertical pull by dy from near the top.
    void pull(double dy, bool release = true, int steps = 8) { drag(W() / 2, 200, W() / 2, 200 + dy, steps, release); }

    std::shared_ptr<std::vector<Visit>> log = std::make_shared<std::vector<Visit>>();
    // The screens that get a stand-in (a fixture may leave some out).
    std::vector<std::string> standIns = {scenes::kScene1, scenes::kScene3Search, scenes::kScene6Topics,
                                         scenes::kScene12AddSubjects, scenes::kScene15Map};
};

} // namespace tavrin::test
