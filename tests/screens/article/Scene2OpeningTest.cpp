// The article view's parameters, opening checks, exit and life cycle.
#include "tests/screens/article/ArticleFixture.h"

#include "core/Activity.h"
#include "core/StoredWords.h"

#include "platform/native/Native.h"

namespace tavrin::test {
namespace {

using Opening = ArticleFixture;

// One way to spoil an otherwise valid opening. The function gets the story list and the parameters
// before the list is stored in them, so a case can damage a story or the index, but it can't take
// the list itself away; AMissingListClosesTheView covers that.
struct BadOpening {
    std::string name;
    std::function<void(std::vector<RecordRef>&, tav::screens::Params&)> spoil;
};

// Each case starts from a valid opening of story 1 of 3 and breaks it. Indexes count from 1, so 0
// and 4 are the nearest values outside the range. The outcome must be the same for each fault: no
// page, one visit to the opener and an empty screen stack.
TEST_F(Opening, EveryFailedCheckClosesTheViewOnceAndShowsNoPage) {
    const std::vector<BadOpening> cases = {
        {"index missing", [](auto&, auto& p) { p.data.erase("sceneSendIndex"); }},
        {"index zero", [](auto&, auto& p) { p.set("sceneSendIndex", 0); }},
        {"index past the end", [](auto&, auto& p) { p.set("sceneSendIndex", 4); }},
        {"index not whole", [](auto&, auto& p) { p.set("sceneSendIndex", 1.5); }},
        {"index as text", [](auto&, auto& p) { p.set("sceneSendIndex", "1"); }},
        {"story not a record", [](auto& l, auto&) { l[0] = std::make_shared<Json>("text"); }},
        {"no nbArticles", [](auto& l, auto&) { l[0]->erase("nbArticles"); }},
        {"no id", [](auto& l, auto&) { l[0]->erase("id"); }},
        {"no article address", [](auto& l, auto&) { (*l[0])["articles"][0].erase("url"); }},
        {"no articles at all", [](auto& l, auto&) { l[0]->erase("articles"); }},
        {"every fault at once",
         [](auto& l, auto& p) {
             // Three checks fail together here. If each failure asked for its own exit, the opener
             // would be visited more than once or the stack popped too often.
             l[0]->erase("id");
             l[0]->erase("nbArticles");
             p.set("sceneSendIndex", 9);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Visits are counted from this log, so entries of the previous case would spoil the count
        // of one below.
        log->clear();
        auto list = makeList(3);
        tav::screens::Params p;
        p.set("sceneSendIndex", 1);
        c.spoil(list, p);
        // The exit finds its target on this stack. One entry goes in and the exit must take it
        // out, which is why the size is 0 at the end.
        G.SCREEN_STACK->push(scenes::kScene1);
        // Takes away the view left by the previous case, so that the opening below can't fall back
        // on it.
        screens->removeScreen(scenes::kScene2);
        p.setObject("clusterTable", list);
        p.set("scenePrevious", scenes::kScene1);
        screens->gotoScreen(scenes::kScene2, G.SCENE_FORWARD_EFFECT, G.SCENE_SWITCH_SPEED, p);
        auto* v = view();
        ASSERT_NE(v, nullptr);
        // Checked before the clock moves: the page must not be built even for a moment before the
        // view closes.
        EXPECT_TRUE(v->pages().empty());
        // Far longer than an exit takes, so a second, late exit would have shown up by now.
        advance(2000);
        EXPECT_EQ(visits(scenes::kScene1).size(), 1u);
        EXPECT_EQ(screens->currentScreen(), scenes::kScene1);
        EXPECT_EQ(G.SCREEN_STACK->getn(), 0u);
    }
}

TEST_F(Opening, AMissingListClosesTheView) {
    G.SCREEN_STACK->push(scenes::kScene1);
    screens->gotoScreen(scenes::kScene2, "", 0, tav::screens::Params(Json{{"sceneSendIndex", 1}}));
    advance(1000);
    EXPECT_EQ(screens->currentScreen(), scenes::kScene1);
    EXPECT_EQ(visits(scenes::kScene1).size(), 1u);
}

// The other tests hand over a vector of shared records; here the list is a plain JSON array. Index
// 2 of 2 is the last valid one, so the test also fails if the index is taken as counting from 0.
TEST_F(Opening, AListAsJsonIsAcceptedToo) {
    G.SCREEN_STACK->push(scenes::kScene1);
    Json list = Json::array({makeStory("11"), makeStory("12")});
    screens->gotoScreen(scenes::kScene2, "", 0,
                        tav::screens::Params(Json{{"clusterTable", list}, {"sceneSendIndex", 2}}));
    advance(1000);
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(screens->currentScreen(), scenes::kScene2);
    EXPECT_EQ(view()->currentIndex(), 2);
}

TEST_F(Opening, OpeningLogsReadAndTheScreenViewUnlessSwitching) {
    open(makeList(3), 2);
    EXPECT_EQ(screens->currentScreen(), scenes::kScene2);
    ASSERT_FALSE(G.TIMELINE_LOCAL_TABLE.empty());
    // The second story of makeList has the id 1002, so this ties the entry to the opened index and
    // not to the first story.
    EXPECT_EQ(G.TIMELINE_LOCAL_TABLE.back().value("id", ""), "1002");
    EXPECT_EQ(G.TIMELINE_LOCAL_TABLE.back().value("timeline_action", ""), "read");
    int views = 0;
    for (auto& h : analytics.hits())
        if (h.value("call", "") == "screen" && h.value("name", "") == "article") ++views;
    EXPECT_EQ(views, 1);

    // Only the timeline is emptied. The analytics hits stay, so the count of 1 further down is
    // still the first opening's hit, and a screen view logged while switching would make it 2.
    G.TIMELINE_LOCAL_TABLE = Json::array();
    open(makeList(3), 1, scenes::kScene1, tav::screens::Params(Json{{"isSwitching", true}}));
    EXPECT_TRUE(G.TIMELINE_LOCAL_TABLE.empty());
    views = 0;
    for (auto& h : analytics.hits())
        if (h.value("call", "") == "screen" && h.value("name", "") == "article") ++views;
    EXPECT_EQ(views, 1);
}

TEST_F(Opening, CloseIconReturnsTheViewsNameAndNoOffsetWithoutPaging) {
    open(makeList(3), 2);
    auto* v = view();
    ASSERT_NE(v->closeIcon(), nullptr);
    tap(28, 27 + G.STATUS_BAR_OFFSET);
    // The exit is requested 185 ms after the tap and takes 225 ms more, 410 ms in all. At 409 ms
    // the view must still be current, and at 411 ms the opener must be.
    advance(185 + 224);
    EXPECT_EQ(screens->currentScreen(), scenes::kScene2);  // 225 ms after the request
    advance(2);
    EXPECT_EQ(screens->currentScreen(), scenes::kScene1);
    auto back = visits(scenes::kScene1);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].params.value("scenePrevious", ""), "scene2");
    EXPECT_EQ(back[0].params.value("redrawRequested", ""), "no redraw");
    // The offset has to be absent, not 0, when the reader hasn't paged.
    EXPECT_FALSE(back[0].params.contains("clusterOffset"));
}

// The same view is registered under two names. The opener learns from scenePrevious which of them
// it comes back from, so the name must be that of the screen in use and not a fixed one.
TEST_F(Opening, TheTopicPagesViewReturnsItsOwnName) {
    open(makeList(2), 1, scenes::kScene6Topics, {}, scenes::kScene2a);
    ASSERT_NE(view(scenes::kScene2a), nullptr);
    EXPECT_EQ(view(scenes::kScene2), nullptr);
    tap(28, 27 + G.STATUS_BAR_OFFSET);
    advance(1000);
    auto back = visits(scenes::kScene6Topics);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].params.value("scenePrevious", ""), "scene2a");
}

TEST_F(Opening, ASecondExitWhilePendingIsIgnored) {
    open(makeList(2), 1);
    tap(28, 27 + G.STATUS_BAR_OFFSET);
    // The first exit needs 410 ms, so the second tap falls while it is pending.
    advance(100);
    tap(28, 27 + G.STATUS_BAR_OFFSET);
    G.SCREEN_STACK->push(scenes::kScene3Search);  // would be popped by a second exit
    advance(2000);
    // A second exit would land on the search screen just pushed, so the visits to both screens are
    // added up.
    EXPECT_EQ(visits(scenes::kScene1).size() + visits(scenes::kScene3Search).size(), 1u);
}

TEST_F(Opening, AReturnFromAScreenItOpenedKeepsTheViewOpen) {
    // Index 2 is counted from 1 and is therefore element 1 of the vector. Without a "why" value
    // the story would have no panel to open.
    auto list = makeList(3);
    (*list[1])["why"] = "Shipping,Harbours";
    open(list, 2);
    auto* v = view();
    v->showWhyThis();
    advance(10);
    EXPECT_EQ(screens->currentScreen(), scenes::kScene12AddSubjects);
    EXPECT_TRUE(v->leavingForTopicPanel());
    recorder(scenes::kScene12AddSubjects)->goBack(tav::screens::Params(Json{{"forceNoAnimation", true}}));
    advance(500);
    EXPECT_EQ(screens->currentScreen(), scenes::kScene2);
    // The same object must still be there: coming back resumes the view and doesn't build a new
    // one.
    EXPECT_EQ(view(), v);
    EXPECT_FALSE(v->exitPending());
    EXPECT_EQ(v->currentIndex(), 2);
    // The flag is checked after this longer wait, 1500 ms after the return; its value at 500 ms is
    // left open.
    advance(1000);
    EXPECT_FALSE(v->leavingForTopicPanel());
    EXPECT_EQ(visits(scenes::kScene1).size(), 0u);
}

TEST_F(Opening, StatusBarBandHidesWhileShownAndComesBackOnHide) {
    ASSERT_TRUE(tavrinutils::permanentStatusBarShown());
    open(makeList(2), 1);
    EXPECT_FALSE(tavrinutils::permanentStatusBarShown());
    tap(28, 27 + G.STATUS_BAR_OFFSET);
    advance(1000);
    EXPECT_TRUE(tavrinutils::permanentStatusBarShown());
}

// A tween and a popup that don't belong to the view run while it closes. The exit is over about
// 460 ms after the tween began, when the tween is less than halfway, so cancelling everything on
// hide would leave x short of 100. At 1150 ms it must have arrived.
TEST_F(Opening, WillHideCancelsOnlyTheViewsOwnAnimations) {
    open(makeList(2), 1);
    auto other = tav::Rect::create(stage->top(), 0, 0, 10, 10);
    tav::anim::TweenSpec spec;
    spec.to = {{tav::anim::Prop::X, 100}};
    spec.time = 1000;
    tweens.to(other, spec);
    displaySnackboxAlert("Temporary popup template", nullptr, "Still here", 3);
    advance(50);
    tap(28, 27 + G.STATUS_BAR_OFFSET);
    advance(1100);
    EXPECT_DOUBLE_EQ(other->x(), 100);
    EXPECT_NE(snackboxBar(), nullptr);
}

// The first view is replaced after 300 ms, when its timer still has 450 ms to go. By the last
// checks, 1100 ms into the second view, both that moment and the second view's own 750 ms have
// passed.
TEST_F(Opening, ARemovedAndRebuiltViewNeverRunsItsPredecessorsTimers) {
    open(makeList(3), 1, scenes::kScene1, {}, scenes::kScene2, 300);
    // The first view's arrival timer (750 ms) is still pending.
    open(makeList(3), 3, scenes::kScene1, {}, scenes::kScene2, 0);
    auto* v = view();
    advance(100);
    EXPECT_FALSE(v->switchingEnabled());
    advance(1000);
    EXPECT_TRUE(v->switchingEnabled());
    EXPECT_EQ(v->currentIndex(), 3);
    EXPECT_EQ(v->pages().count(1), 0u);
}

TEST_F(Opening, ShareButtonArrives650MsAfterShowingAndGoesOnHide) {
    // Uses enter and not open, so that the wait for the button can be measured from the start.
    enter(makeList(2), 1);
    auto* v = view();
    advance(600);
    EXPECT_EQ(v->shareButton(), nullptr);
    advance(100);
    ASSERT_NE(v->shareButton(), nullptr);
    EXPECT_TRUE(v->shareButtonActive());
    v->shareButtonController("destroy");
    // The repeated call must do no harm. The button counts as inactive at once, while the object
    // itself goes within the next 261 ms.
    v->shareButtonController("destroy");
    EXPECT_FALSE(v->shareButtonActive());
    advance(261);
    EXPECT_EQ(v->shareButton(), nullptr);
    v->shareButtonController("show");  // nothing to show
    EXPECT_EQ(v->shareButton(), nullptr);
}

// An empty optional means that no preference file exists, which differs from a stored "not shown".
// The button text is left empty where no tip is expected.
struct TipCase {
    std::string name, device;
    std::optional<std::string> stored;
    int stories;
    bool shown;
    std::string button;
};

class FirstRunTip : public ArticleFixture, public ::testing::WithParamInterface<TipCase> {
protected:
    // The device goes to the fixture's constructor, because the parameter is already readable
    // there and the platform must be settled before the test body runs.
    FirstRunTip() : ArticleFixture(GetParam().device) {}
};

TEST_P(FirstRunTip, ShowsOncePerInstallWithThePlatformsTexts) {
    const auto& c = GetParam();
    // Starts each case without the preference file; the line below then writes it for the cases
    // that need one.
    std::remove(files.path(tav::fs::Dir::Documents, "embark_scene2_shown.pref")->c_str());
    if (c.stored) savePreference("embark_scene2_shown", *c.stored);
    Scene2::resetRunState();
    open(makeList(c.stories), 1);
    auto& alerts = native.alerts();
    ASSERT_EQ(alerts.showing(), c.shown);
    if (!c.shown) return;
    const auto* a = alerts.current();
    EXPECT_EQ(a->title, "A quick tip...");
    // Only Android's text mentions the back button.
    const std::string second = c.device == "android-phone"
                                   ? "Pull down, tap the X at the top left, or use the back button to return."
                                   : "Pull down or tap the X at the top left to go back.";
    EXPECT_EQ(a->message, "Swipe left or right to switch between articles.\n\n" + second);
    EXPECT_EQ(a->buttons, std::vector<std::string>{c.button});
    EXPECT_EQ(getPreference("embark_scene2_shown"), "shown");
    // The alert must be answered first, or it would still be showing at the last check. Five
    // stories are enough for the tip by length, so the second opening shows that having been seen
    // once outweighs the list's length.
    alerts.answer(1);
    open(makeList(5), 1);
    EXPECT_FALSE(alerts.showing());
}

// With nothing stored, one story is enough for the tip. A stored "not shown" needs a longer list:
// 3 stories show it, 2 don't. A stored "shown" keeps it away even with 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstRunTip,
    ::testing::Values(TipCase{"FirstEverIos", "iphone5", std::nullopt, 1, true, "Got it"},
                      TipCase{"FirstEverAndroid", "android-phone", std::nullopt, 1, true, "GOT IT"},
                      TipCase{"NotShownLongList", "iphone5", std::string("not shown"), 3, true, "Got it"},
                      TipCase{"NotShownShortList", "iphone5", std::string("not shown"), 2, false, ""},
                      TipCase{"AlreadyShown", "iphone5", std::string("shown"), 5, false, ""}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tavrin::test
