// The drawer on the virtual clock: rows and their order, the edge track and
// its end, drags and the dimmed screen, row taps with their delays, the long
// press with its window and alert, Delete after the list changed.

#include "tests/screens/home/Scene1Fixture.h"

#include "screens/home/LeftMenu.h"

#include "core/DeviceFacts.h"
#include "core/Globals.h"

#include "cards/NewsBox.h"
#include "core/Device.h"
#include "core/HomeHooks.h"
#include "screens/home/HomeSummary.h"
#include "core/SceneNames.h"
#include "core/Stack.h"
#include "core/Topics.h"
#include "widgets/IconModule.h"

#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/input/Input.h"
#include "platform/native/Native.h"
#include "platform/ui/ScrollView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tavrin::test {
namespace {

using Json = nlohmann::json;

// The repository's resource folders under the test's own resource directory.
void linkResources(const std::filesystem::path& root, std::initializer_list<const char*> folders = {"art"}) {
    // The error code is passed so that a failed link does not throw. That happens in
    // HomeDrawerTest, where `res` is already a link to the whole resource folder and `res/art`
    // therefore exists.
    std::error_code ec;
    for (const char* f : folders)
        std::filesystem::create_directory_symlink(tav::testing::repositoryResources() + "/" + f, root / "res" / f, ec);
}

// One action the drawer sent to its listener, with both payload values and the virtual-clock time
// of arrival.
struct Sent {
    std::string action;
    Json value, value2;
    double at;
};

// Drives a drawer directly on the stage, with no home screen behind it. The listener given to
// create() appends each action to `sent`, so tests compare that list, usually after clearing it,
// and move time forward with advance().
class LeftMenuTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        linkResources(root);  // the drawer's icons
        // The order and case are chosen to expose the sort: byte order gives Mars, Zebra, apple,
        // while a sort that ignored case would put apple first.
        G.USER_PROFILE = {{"subjects", Json::array({"Zebra", "apple", "Mars"})}};
        G.NEWS_VIEW_SELECTION = "Summary";
        G.NEWS_VIEW_LAST_TOPIC = "All Topics";
        G.FACEBOOK_LOGGED_IN = "not logged in";
        G.FACEBOOK_USER_ID = "none";
        build();
    }
    void TearDown() override {
        // The drawer goes before the core is torn down, because its listener captures this
        // fixture. The pointer may already be null, since one test drops the drawer itself.
        if (menu) menu->removeSelf();
        menu.reset();
        CoreFixture::TearDown();
    }
    // Takes any earlier drawer off the stage first, so two cannot overlap. The new one is put on
    // the stage, given its fixed rows and only then drawn. A failed ASSERT here leaves build()
    // alone, not the test that follows.
    void build() {
        if (menu) menu->removeSelf();
        menu = leftmenu::create({{"title", "Tavrin News"}, {"icon1", "settings"}, {"showFab", true},
                                 {"numActiveMenuItems", 5}, {"enableUserPhoto", true}},
                                [this](const tav::TouchEvent*, const std::string& a, const Json& v, const Json& v2) {
                                    sent.push_back({a, v, v2, loop.now()});
                                });
        ASSERT_TRUE(menu);
        stage->insert(menu);
        menu->configure(Json::array({"Home", "Recommended", "Hot News", "Local News", "Bookmarks", "History"}));
        menu->redrawAll();
        menu->renderTopics(G.USER_PROFILE["subjects"], true);
    }
    // Taps row `number` of the drawer opened on `tab` and waits for its action.
    void tapRow(int number, int tab) {
        open(tab);
        const auto p = rowPoint(number);
        tap(p.x, p.y);
        // A tapped row acts after 212.75 ms, so 213 is the first whole millisecond at which its
        // action has been sent.
        advance(213);
    }
    // The first action of that name sent since the last clear.
    const Sent* first(const std::string& action) const {
        // The result points into `sent`, so it is valid only until the vector is cleared or grows.
        // Tests read it before the next advance() or tap.
        for (const auto& s : sent)
            if (s.action == action) return &s;
        return nullptr;
    }
    std::vector<std::string> actions() const {
        std::vector<std::string> out;
        for (const auto& s : sent) out.push_back(s.action);
        return out;
    }
    // The screen point of a row's middle while the list is at rest.
    tav::Point rowPoint(int number) const {
        // origY counts from the top of the list, which starts below the status bar, so the offset
        // is added; row 9 with origY 500 is touched at offset + 520. A missing row fails the test
        // but still yields a point, because EXPECT does not return.
        const auto* r = menu->row(number);
        EXPECT_TRUE(r);
        return {100, G.STATUS_BAR_OFFSET + (r ? r->origY : 0) + 20};
    }
    // Waits out the opening slide and then forgets the actions it sent, so what a test finds in
    // `sent` afterwards comes from its own input.
    void open(int tab = 1) {
        menu->show(tab);
        advance(400);
        sent.clear();
    }
    tav::TouchEvent touchAt(double x) {
        tav::TouchEvent e;
        e.x = x;
        return e;
    }

    leftmenu::LeftMenuPtr menu;
    std::vector<Sent> sent;
};

TEST_F(LeftMenuTest, RowsKeepTheirNumbersAndTopicsAreSortedInPlace) {
    // A row's number is its identity, not its position: 1 to 6 are the fixed names, 8 is "All
    // Topics" and topics start at 9. No row has number 7. Below, History keeps number 6 even when
    // it is configured first and drawn at the top.
    EXPECT_EQ(menu->rowNumbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9, 10, 11}));
    EXPECT_EQ(menu->row(9)->action, "Mars");
    EXPECT_EQ(menu->row(10)->action, "Zebra");
    EXPECT_EQ(menu->row(11)->action, "apple");
    // Drawing the topics sorts the profile's own array, not a copy, so other readers of the
    // profile see the new order too.
    EXPECT_EQ(G.USER_PROFILE["subjects"], Json::array({"Mars", "Zebra", "apple"}));
    EXPECT_EQ(menu->row(8)->origY, 450);
    EXPECT_EQ(menu->row(9)->origY, 500);
    // Fixed rows start at 70 and are 53 apart, while the topic rows checked above are 50 apart
    // (450, 500).
    EXPECT_EQ(menu->row(2)->origY, 70 + 53);
    EXPECT_EQ(menu->topicsInSettingsMenuCount(), 3);
    EXPECT_EQ(menu->menuWidth(), G.SWIPE_MENU_PERCENT * deviceFacts().contentWidth);
    // Only the configured fixed rows, in the configured order.
    menu->configure(Json::array({"History", "Home"}));
    menu->redrawAll();
    EXPECT_EQ(menu->row(6)->origY, 70);
    EXPECT_EQ(menu->row(1)->origY, 70 + 53);
    EXPECT_FALSE(menu->row(2));
}

TEST_F(LeftMenuTest, TopicLabelsCutPastTwentyThreeBytesAndNoTopicsNoSection) {
    const std::string t23(23, 'x'), t24(24, 'y');
    G.USER_PROFILE = {{"subjects", Json::array({t23, t24})}};
    menu->redrawAll();
    // A topic of 23 bytes is shown whole. One of 24 is cut to its first 22 bytes plus three dots,
    // so the label is longer than the limit it was cut for. The capital first letter is only in
    // the label; origText keeps the topic as stored, which is what actions need.
    EXPECT_EQ(menu->row(9)->label->text(), "X" + std::string(22, 'x'));
    EXPECT_EQ(menu->row(10)->label->text(), "Y" + std::string(21, 'y') + "...");
    EXPECT_EQ(menu->row(10)->origText, t24);
    // With an empty list the whole section goes, "All Topics" and the heading included, rather
    // than leaving a heading over nothing.
    G.USER_PROFILE = {{"subjects", Json::array()}};
    menu->redrawAll();
    EXPECT_FALSE(menu->row(8));
    EXPECT_FALSE(menu->topicsHeader());
    EXPECT_EQ(menu->topicsInSettingsMenuCount(), 0);
}

TEST_F(LeftMenuTest, EdgeTrackOpensPastAFifthAndClosesAtAFifth) {
    const double w = menu->menuWidth();
    for (double share : {0.21, 0.20}) {
        // The first pass leaves the drawer open, so each pass closes it and drops the actions that
        // sends before tracking starts.
        menu->hide();
        advance(400);
        sent.clear();
        menu->track(touchAt(share * w));
        EXPECT_TRUE(menu->isTracking());
        // The panel's right edge follows the finger: at a share of 0.21 its left edge is at 0.21w
        // - w = -0.79w. The dimming equals the share up to a cap of 0.32, which neither share
        // reaches.
        EXPECT_DOUBLE_EQ(menu->panel()->x(), share * w - w);
        EXPECT_NEAR(menu->dimmer()->alpha(), std::min(0.32, share), 1e-9);
        menu->endTrack(touchAt(share * w), 2);
        // The limit is exclusive: released at exactly a fifth of the width, the drawer closes.
        if (share > 0.2) {
            // At 140 ms the panel is still sliding, left of its resting place at 0. By 160 ms it
            // has reported itself open, and the tab passed to endTrack() has decided which row is
            // highlighted.
            advance(140);
            EXPECT_LT(menu->panel()->x(), 0);
            advance(20);
            EXPECT_TRUE(menu->onscreen());
            EXPECT_EQ(actions(), std::vector<std::string>{"distort menu icon"});
            EXPECT_TRUE(menu->row(2)->highlighted);
        } else {
            advance(200);
            EXPECT_FALSE(menu->onscreen());
            EXPECT_EQ(actions(), (std::vector<std::string>{"left menu closed", "undistort menu icon"}));
        }
    }
}

TEST_F(LeftMenuTest, DragsOnTheOpenDrawer) {
    open();
    // Two units to the left, released: it closes.
    const auto p = rowPoint(9);
    drag(p.x, p.y, p.x - 2, p.y, 1);
    // isOpen() changes at the release itself, while onscreen() is checked only after the slide has
    // had time to finish. Code that needs the panel gone must look at the second.
    EXPECT_FALSE(menu->isOpen());
    advance(400);
    EXPECT_FALSE(menu->onscreen());
    open();
    // A vertical scroll released leaves it open and settles again.
    drag(p.x, p.y, p.x, p.y - 30, 3);
    EXPECT_TRUE(menu->isOpen());
    // The release settles the drawer open again, which repeats the icon action. Nothing else is
    // sent, so the scroll was not taken for a tap on the row it began on.
    EXPECT_EQ(actions(), std::vector<std::string>{"distort menu icon"});
    advance(400);
    EXPECT_TRUE(menu->onscreen());
}

TEST_F(LeftMenuTest, DimmedScreenClosesTheDrawerAndSwallowsTheTouch) {
    open();
    int below = 0;
    auto catcher = tav::Rect::create(stage.get(), 0, 0, 2000, 2000);
    // The catcher lies under the drawer and takes whatever gets through. It counts taps and raw
    // touches, so a leak of either kind raises `below`; one tap may count twice, hence the later
    // check for more than zero instead of an exact number.
    catcher->toBack();
    catcher->addTapListener([&](const tav::TouchEvent&) { return ++below, true; });
    catcher->addTouchListener([&](const tav::TouchEvent&) { return ++below, true; });
    // 20 units right of the panel's edge is on the dimmed part, not on the drawer.
    tap(menu->menuWidth() + 20, 300);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(below, 0);
    advance(400);
    // Closed: the layer shows nothing and takes nothing.
    tap(menu->menuWidth() + 20, 300);
    EXPECT_GT(below, 0);
}

TEST_F(LeftMenuTest, RowTapsAndTheirDelays) {
    open(1);
    // The tab already shown: nothing is sent (the release only settles the
    // drawer open again), and the drawer closes after 212.75 ms.
    auto home = rowPoint(1);
    tap(home.x, home.y);
    EXPECT_EQ(actions(), std::vector<std::string>{"distort menu icon"});
    sent.clear();
    advance(212);
    EXPECT_TRUE(sent.empty());
    advance(1);
    EXPECT_EQ(actions(), (std::vector<std::string>{"left menu closed", "undistort menu icon"}));
    advance(400);
    // Another tab.
    open(1);
    auto hot = rowPoint(3);
    tap(hot.x, hot.y);
    // The highlight moves with the tap, well before the action is sent.
    EXPECT_TRUE(menu->row(3)->highlighted);
    EXPECT_FALSE(menu->row(1)->highlighted);
    advance(212);
    EXPECT_FALSE(first("tap on new tab"));
    advance(1);
    ASSERT_TRUE(first("tap on new tab"));
    EXPECT_EQ(first("tap on new tab")->value, 3);
    // The row named "Hot News" stores "Top News" as the selection, so the row's name and the
    // stored value must not be interchanged.
    EXPECT_EQ(G.NEWS_VIEW_SELECTION, "Top News");
    EXPECT_TRUE(first("left menu closed"));
    advance(400);
    // "All Topics" while the Topics tab shows it, then a topic not shown.
    tapRow(8, 5);
    ASSERT_TRUE(first("tap on current tab"));
    EXPECT_EQ(first("tap on current tab")->value, 5);
    EXPECT_FALSE(first("tap on new tab"));
    advance(400);
    // The tab is still 5, but the topic differs from the one last shown, so this counts as a new
    // tab and carries the topic as second value. On the Topics tab, tab and topic together decide
    // whether a row is current.
    tapRow(10, 5);
    ASSERT_TRUE(first("tap on new tab"));
    EXPECT_EQ(first("tap on new tab")->value, 5);
    EXPECT_EQ(first("tap on new tab")->value2, "Zebra");
    EXPECT_EQ(G.NEWS_VIEW_LAST_TOPIC, "Zebra");
    advance(400);
    // Opening on tab 5 showing that topic highlights exactly its row.
    open(5);
    for (int n : menu->rowNumbers()) EXPECT_EQ(menu->row(n)->highlighted, n == 10) << n;
    // Bookmarks: "switch screen" at once, the drawer stays open.
    auto bookmarks = rowPoint(5);
    tap(bookmarks.x, bookmarks.y);
    ASSERT_TRUE(first("switch screen"));
    EXPECT_EQ(first("switch screen")->value, "Bookmarks");
    advance(400);
    EXPECT_TRUE(menu->onscreen());
}

TEST_F(LeftMenuTest, LongPressWindowAndItsAlert) {
    // The window is half open, 250 <= t < 290 ms. The function is static and takes the held time,
    // so its limits can be checked without a touch.
    EXPECT_FALSE(leftmenu::LeftMenu::longPressWindow(249));
    EXPECT_TRUE(leftmenu::LeftMenu::longPressWindow(250));
    EXPECT_TRUE(leftmenu::LeftMenu::longPressWindow(289));
    EXPECT_FALSE(leftmenu::LeftMenu::longPressWindow(290));
    open();
    auto& alerts = native.alerts();
    const auto p = rowPoint(9);
    // Released at 249 ms: a tap, no alert.
    input.touchBegan(p.x, p.y);
    advance(249);
    input.touchEnded(p.x, p.y);
    // Takes the clock to 254 ms after the press, inside the window, to show that a finished touch
    // does not raise the alert late.
    advance(5);
    EXPECT_FALSE(alerts.showing());
    advance(400);
    // A moved touch lapses.
    open();
    input.touchBegan(p.x, p.y);
    advance(20);
    input.touchMoved(p.x, p.y + 5);
    // The touch has now lasted 20 + 240 = 260 ms, inside the window, so only the move of 5 units
    // can have stopped the alert.
    advance(240);
    EXPECT_FALSE(alerts.showing());
    input.touchEnded(p.x, p.y + 5);
    advance(400);
    // Held still for 250 ms on "All Topics": nothing.
    open();
    const auto all = rowPoint(8);
    input.touchBegan(all.x, all.y);
    advance(250);
    EXPECT_FALSE(alerts.showing());
    input.touchEnded(all.x, all.y);
    advance(400);
    // Held still on a topic row: the alert.
    open();
    input.touchBegan(p.x, p.y);
    advance(250);
    ASSERT_TRUE(alerts.showing());
    EXPECT_EQ(alerts.current()->title, "Mars");
    EXPECT_EQ(alerts.current()->message, leftmenu::kLongPressMessage);
    EXPECT_EQ(alerts.current()->buttons, (std::vector<std::string>{"Delete", "Similar", "Cancel"}));
    EXPECT_TRUE(menu->deleteAlertIsActive());
    input.touchEnded(p.x, p.y);
    // "Similar": closes, then "related topics" with the raw topic.
    sent.clear();
    alerts.answerLabel("Similar");
    // There is no advance() after the answer, so the close is reported within the answer itself,
    // unlike a row tap with its 212.75 ms delay. "related topics" must come last, once the drawer
    // has closed.
    EXPECT_EQ(actions(), (std::vector<std::string>{"left menu closed", "undistort menu icon", "related topics"}));
    EXPECT_EQ(sent.back().value, "Mars");
}

TEST_F(LeftMenuTest, DeleteRemovesTheTopicTheRowShowsEvenAfterTheListChanged) {
    open();
    const auto p = rowPoint(10);  // "Zebra"
    input.touchBegan(p.x, p.y);
    advance(250);
    ASSERT_TRUE(native.alerts().showing());
    input.touchEnded(p.x, p.y);
    // The list changed under the drawer: a topic was followed elsewhere.
    G.USER_PROFILE["subjects"] = Json::array({"Aardvark", "Mars", "Zebra", "apple"});
    native.alerts().answerLabel("Delete");
    // The row deletes by the topic it shows, not by position. Row 10 is the second topic, which
    // was "Zebra" when drawn but is "Mars" in the changed list, so deleting by index would have
    // removed the wrong one.
    EXPECT_EQ(G.USER_PROFILE["subjects"], Json::array({"Aardvark", "Mars", "apple"}));
    EXPECT_TRUE(menu->isOpen());
    EXPECT_TRUE(menu->needFullRedraw());
    // The profile changes at once, but the rows are redrawn only 800 ms later. Until then row 10
    // still shows the deleted topic; afterwards rows 9 to 11 are Aardvark, Mars and apple.
    advance(799);
    EXPECT_EQ(menu->row(10)->action, "Zebra");
    advance(1);
    EXPECT_EQ(menu->row(10)->action, "Mars");
    EXPECT_EQ(menu->topicsInSettingsMenuCount(), 3);
    // A topic no longer followed: nothing is deleted.
    const auto q = rowPoint(11);  // "apple"
    input.touchBegan(q.x, q.y);
    advance(250);
    ASSERT_TRUE(native.alerts().showing());
    input.touchEnded(q.x, q.y);
    // "apple" leaves the list while its alert is showing. The answer must find no match and leave
    // "Mars" alone instead of removing a neighbour.
    G.USER_PROFILE["subjects"] = Json::array({"Mars"});
    native.alerts().answerLabel("Delete");
    EXPECT_EQ(G.USER_PROFILE["subjects"], Json::array({"Mars"}));
}

TEST_F(LeftMenuTest, AnAlertAnsweredAfterItsDrawerWasRemovedDoesNothing) {
    open();
    const auto p = rowPoint(9);
    input.touchBegan(p.x, p.y);
    advance(250);
    ASSERT_TRUE(native.alerts().showing());
    input.touchEnded(p.x, p.y);
    // Off the stage and with the test's pointer dropped, the drawer may be destroyed while its
    // alert still waits. The answer must then neither touch it nor change the profile.
    menu->removeSelf();
    menu.reset();
    sent.clear();
    native.alerts().answerLabel("Delete");
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(G.USER_PROFILE["subjects"].size(), 3u);
}

TEST_F(LeftMenuTest, RebuiltAfterATurnKeepsItsStateOpen) {
    open(2);
    // Redrawing an open drawer restores both its open state and the highlighted tab, so the caller
    // need not show it again.
    menu->redrawAll();
    EXPECT_TRUE(menu->onscreen());
    EXPECT_TRUE(menu->row(2)->highlighted);
    EXPECT_EQ(menu->dimmer()->alpha(), 0);  // the redraw sets it, the opening fades it in
    advance(200);
    EXPECT_NEAR(menu->dimmer()->alpha(), 0.32, 1e-9);
}

TEST_F(LeftMenuTest, BadArgumentsGiveNothing) {
    EXPECT_FALSE(leftmenu::create(Json::array(), [](auto...) {}));
    EXPECT_FALSE(leftmenu::create(Json::object(), nullptr));
    // Without a tab number show() does nothing, and a value that is not a list must not make
    // configure() throw.
    menu->show(std::nullopt);
    EXPECT_FALSE(menu->isOpen());
    menu->configure("not a list");
    menu->endTrack(touchAt(10), std::nullopt);
    EXPECT_FALSE(menu->isOpen());
}


// --- the drawer on the home screen ------------------------------------------------------

// A screen that records the go-tos it receives.
class GotoRecorder : public tav::screens::Screen {
public:
    // The log belongs to the test fixture; the recorder only keeps a pointer to it.
    explicit GotoRecorder(std::vector<std::pair<std::string, Json>>* log) : log_(log) {}
    void willShow(const tav::screens::Params& p) override { log_->push_back({name(), p.data}); }

private:
    std::vector<std::pair<std::string, Json>>* log_;
};

// Tests the drawer that the home screen builds for itself, reached through the scene, with
// recorders in place of the two screens its buttons open.
class HomeDrawerTest : public Scene1Fixture {
protected:
    void SetUp() override {
        Scene1Fixture::SetUp();
        linkResources(root);
        // A fresh stack for each test, because the gear and photo tests compare its entire
        // content.
        G.SCREEN_STACK = Stack::Create();
        G.FACEBOOK_LOGGED_IN = "not logged in";
        G.FACEBOOK_USER_ID = "none";
        // The base fixture has already registered a plain screen under the settings name. This
        // later registration has to replace it, or `gotos` would stay empty.
        for (const char* name : {scenes::kScene9Settings, scenes::kScene11UserProfile})
            screens->registerScreen(name, [this] { return std::make_shared<GotoRecorder>(&gotos); });
    }
    // Null until the scene has built its drawer and again after it is removed. Each relayout makes
    // a new one, so fetch it afresh instead of keeping the pointer.
    leftmenu::LeftMenu* drawer() const { return scene() ? scene()->drawer().get() : nullptr; }
    void openDrawer() {
        drawer()->show(1);
        advance(400);
    }
    tav::Point centre(tav::Node* n) const {
        auto b = n->contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    std::vector<std::pair<std::string, Json>> gotos;
};

TEST_F(HomeDrawerTest, BuiltTenMillisecondsAfterTheScreenAndAgainAtEachRelayout) {
    open();
    advance(9);
    EXPECT_FALSE(drawer());
    advance(1);
    ASSERT_TRUE(drawer());
    EXPECT_FALSE(drawer()->onscreen());
    EXPECT_TRUE(drawer()->isOnStage());
    ASSERT_TRUE(drawer()->row(9));
    EXPECT_EQ(drawer()->row(9)->action, "science");
    EXPECT_EQ(drawer()->row(10)->action, "world news");
    openDrawer();
    // A weak pointer, so that the test itself does not keep the old drawer alive.
    std::weak_ptr<tav::Node> before = scene()->drawer();
    input.sendResize();
    ASSERT_TRUE(drawer());
    EXPECT_NE(static_cast<tav::Node*>(drawer()), before.lock().get());
    EXPECT_TRUE(before.expired() || !before.lock()->isOnStage());
    // The old drawer was open, yet its replacement stays closed: a relayout does not carry the
    // open state over, whereas redrawAll() on the same drawer does.
    advance(400);
    EXPECT_FALSE(drawer()->onscreen());
}

TEST_F(HomeDrawerTest, MenuHookRedrawsTheTopicsAndTheAccountSwitchRemovesTheDrawer) {
    open();
    advance(10);
    G.USER_PROFILE["subjects"] = Json::array({"zoology", "Art"});
    // The second argument is the delay in milliseconds: at 99 the old rows are still there, at 100
    // the new topics are drawn, sorted.
    homeHooks()._redrawMenuCallback("downloadUserJsonProfileListener", 100);
    advance(99);
    EXPECT_EQ(drawer()->row(9)->action, "science");
    advance(1);
    EXPECT_EQ(drawer()->row(9)->action, "Art");
    EXPECT_EQ(drawer()->row(10)->action, "zoology");
    EXPECT_FALSE(topicsMasterController("redraw"));  // told "redraw complete"
    auto weak = std::weak_ptr<tav::Node>(scene()->drawer());
    homeHooks()._removeItemsBeforeSceneDeletion();
    EXPECT_FALSE(drawer());
    EXPECT_TRUE(weak.expired() || !weak.lock()->isOnStage());
}

TEST_F(HomeDrawerTest, NewProfileAfterA417RedrawsTheDrawer) {
    open();
    advance(10);
    tav::net::Completion c;
    c.status = 417;
    scene()->jsonForcePrependItemsToTab1(c);
    // Kept only to compare addresses; the redraw replaces the panel, so it must not be read
    // through afterwards.
    const auto* before = drawer()->panel();
    // The new profile has to be in place before the answer, because the redraw follows at once,
    // with no time passing.
    G.USER_PROFILE = {{"subjects", Json::array({"science", "Art"})}};
    ASSERT_TRUE(native.alerts().answerLabel("Create new profile"));
    ASSERT_TRUE(drawer());
    EXPECT_NE(drawer()->panel(), before);
    EXPECT_EQ(drawer()->row(9)->action, "Art");
}

TEST_F(HomeDrawerTest, ActionsReachTheScreensDrawerListener) {
    open();
    advance(10);
    openDrawer();
    const auto* row = drawer()->row(3);
    tap(100, G.STATUS_BAR_OFFSET + row->origY + 20);
    advance(213);
    std::vector<std::string> got;
    for (const auto& e : scene()->drawerEvents()) got.push_back(e.action);
    EXPECT_THAT(got, ::testing::Contains("tap on new tab"));
    EXPECT_THAT(got, ::testing::Contains("left menu closed"));
}

TEST_F(HomeDrawerTest, GearOpensSettingsAfterItsBlinkAndIgnoresTapsMeanwhile) {
    open();
    advance(10);
    openDrawer();
    ASSERT_TRUE(drawer()->gear());
    const auto p = centre(drawer()->gear());
    tap(p.x, p.y);
    advance(100);
    tap(p.x, p.y);  // busy
    // 100 + 84 = 184 ms after the first tap nothing has opened; one more millisecond opens the
    // settings. Had the second tap restarted the wait, this would come about 100 ms later, and had
    // it been queued, the last check would find two entries.
    advance(84);
    EXPECT_TRUE(gotos.empty());
    advance(1);
    ASSERT_EQ(gotos.size(), 1u);
    EXPECT_EQ(gotos[0].first, scenes::kScene9Settings);
    // The home screen is put on the stack once, although there were two taps.
    EXPECT_EQ(G.SCREEN_STACK->list(), std::vector<std::string>{"scene1"});
    advance(400);
    EXPECT_EQ(gotos.size(), 1u);
}

TEST_F(HomeDrawerTest, PhotoOpensTheAccountScreenAndIgnoresTapsMeanwhile) {
    G.FACEBOOK_LOGGED_IN = "facebook logged in";
    G.FACEBOOK_USER_ID = "1234567890";
    // The picture is stored under the account's id before the screen opens, so it is there when
    // the drawer is built 10 ms later.
    std::filesystem::copy_file(tav::testing::repositoryResources() + "/art/icons/target-white.png",
                               root / "documents" / "1234567890.png");
    open();
    advance(10);
    openDrawer();
    ASSERT_TRUE(drawer()->photo());
    const auto p = centre(drawer()->photo());
    tap(p.x, p.y);
    advance(150);
    tap(p.x, p.y);  // ignored: the first tap's action is still to come
    // 150 + 49 = 199 ms, one short of the 200 at which the photo's action runs.
    advance(49);
    EXPECT_TRUE(gotos.empty());
    advance(1);
    ASSERT_EQ(gotos.size(), 1u);
    EXPECT_EQ(gotos[0].first, scenes::kScene11UserProfile);
    EXPECT_EQ(gotos[0].second["mode"], "user profile");
    EXPECT_EQ(G.SCREEN_STACK->list(), std::vector<std::string>{"scene1"});
    advance(400);
    EXPECT_EQ(gotos.size(), 1u);
}


// --- pictures of the Home summary and the open drawer -----------------------------------

struct GalleryCase {
    // Becomes the end of the test's name and of the picture file names, so it must be unique among
    // the cases.
    const char* name;
    const char* profile;
};

class HomeGallery : public CoreFixture, public ::testing::WithParamInterface<GalleryCase> {
protected:
    // The parameter is held in a static that the test framework sets before construction, so the
    // base class can already be given its device profile here.
    HomeGallery() : CoreFixture(GetParam().profile) {}
    void SetUp() override {
        CoreFixture::SetUp();
        linkResources(root, {"art", "txt"});
        applyDevice("portrait");
        detectDevice();
        setDefaultVariablesOnBoot();
        // The summary's state, such as which sections are expanded, lives outside the fixture. It
        // is cleared here and in TearDown() so that neither case sees what the other left. The
        // settings below come after the boot defaults, which would otherwise overwrite them.
        home::resetHomeSummaryState();
        G.USER_NAME = "0123456789abcdef0123456789abcdef";
        G.USER_LOGGED_IN = "user logged in";
        G.SHOW_SUMMARY_OVERLAY = "enable overlay";
        G.SUMMARY_MINUTE_PREF = "2";
        G.HOT_NEWS_ENABLED = "enabled";
        G.BOOT_COUNTER = "1";
        for (int t = 1; t <= 5; ++t) G.TAB_DISPLAYED[t] = "displayed";
        G.FACEBOOK_LOGGED_IN = "not logged in";
        G.FACEBOOK_USER_ID = "none";
        G.NEWS_VIEW_SELECTION = "Summary";
        G.NEWS_VIEW_LAST_TOPIC = "All Topics";
        G.USER_PROFILE = {{"subjects", Json::array({"science", "world news", "Formula One & Motorsport", "Apple"})}};
    }
    void TearDown() override {
        home::resetHomeSummaryState();
        CoreFixture::TearDown();
    }
    static Json section(const std::string& key, int n, int firstId) {
        static const char* titles[] = {
            "Parliament passes the budget after a long night of votes",
            "Storm brings heavy rain and flooding to the coast",
            "New telescope sends back its first pictures of a distant galaxy",
            "Local team wins the cup in a dramatic final",
            "Markets rise as inflation slows for a third month",
            "Scientists map the genome of an ancient wheat",
        };
        Json out = Json::array();
        for (int i = 0; i < n; ++i) {
            const std::string id = std::to_string(firstId + i);
            // The titles repeat every six ids, so the start id picks the first: 100 % 6 = 4 starts
            // at the markets story, 200 % 6 = 2 at the telescope. Each story is 600 seconds older
            // than the one before it.
            const std::string title = titles[(firstId + i) % 6];
            out.push_back({{"id", id},
                           {"title", title},
                           {"site", "The Daily Site"},
                           {"summary", "A short summary of the story, two sentences long. It says what happened."},
                           {"createtime", 1700000000 - i * 600},
                           {"chosen_for_topic", key},
                           {"subjects", Json::array({key})},
                           {"nbArticles", 1},
                           {"articles", Json::array({{{"title", title}, {"site", "The Daily Site"}, {"url", "http://x/" + id}}})}});
        }
        return out;
    }
};

TEST_P(HomeGallery, SummaryAndOpenDrawer) {
    // Hot News and a section of more than three stories with "more" arrows;
    // the second section expanded.
    Json sections = Json::array({section("TOP_NEWS", 5, 100), section("science", 5, 200), section("world news", 4, 300)});
    // Must come before the build, which reads the expanded state while it lays out the cards for
    // tab 1.
    home::expandSection(1, 2);
    auto cards = home::buildHomeSummary(sections, 1, false, std::nullopt);
    ASSERT_TRUE(cards);
    // Each record drawn by the news box renderer, one under the other, with
    // the drawing fields a list writes into story cards.
    auto list = tav::Group::create(stage.get());
    list->setY(G.STATUS_BAR_OFFSET);
    // The list is shifted down by the status bar height, so the background starts the same
    // distance above it to cover the screen from the top.
    auto background = tav::Rect::create(list.get(), 0, -G.STATUS_BAR_OFFSET, deviceFacts().contentWidth, 4000);
    background->setFill(cards->grey, cards->grey, cards->grey);
    double y = 0;
    int drawn = 0;
    for (const auto& t : cards->templates) {
        if (t->get(bt::class_) == "grid") {
            t->set(bt::headline, t->get(bt::title).value_or(""));
            t->set(bt::timestamp, t->get(bt::createtime).value_or(0));
            t->set(bt::colorString, "0.8,0.8,0.8");
        }
        auto row = tav::Group::create(list.get());
        row->setY(y);
        if (auto box = newsbox::create(t, [](auto&&...) { return std::optional<bool>(); }, true)) {
            row->insert(box);
            ++drawn;
        }
        // The position moves on by the record's own height even if no box was made, so a missing
        // box leaves a gap in the picture; the count after the loop turns it into a failure.
        y += t->number(bt::rowHeight, 0);
    }
    EXPECT_EQ(drawn, static_cast<int>(cards->templates.size()));
    advance(2000);
    EXPECT_FALSE(savePng(std::string("home-summary-") + GetParam().name).empty());

    auto menu = leftmenu::create({{"title", "Tavrin News"}, {"icon1", "settings"}, {"showFab", true},
                                  {"numActiveMenuItems", 5}, {"enableUserPhoto", true}},
                                 [](auto&&...) {});
    stage->insert(menu);
    menu->configure(Json::array({"Home", "Recommended", "Hot News", "Local News", "Bookmarks", "History"}));
    menu->redrawAll();
    menu->renderTopics(G.USER_PROFILE["subjects"], true);
    menu->show(1);
    advance(600);
    EXPECT_TRUE(menu->onscreen());
    EXPECT_FALSE(savePng(std::string("home-drawer-") + GetParam().name).empty());
    menu->removeSelf();
}

INSTANTIATE_TEST_SUITE_P(Devices, HomeGallery,
                         ::testing::Values(GalleryCase{"phone", "iphone6"}, GalleryCase{"tablet", "ipad-air"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrin::test
