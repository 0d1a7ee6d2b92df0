// The home screen's answers to the drawer, to shakes on the Topics tab and
// to the Android back key.

#include "tests/screens/home/HomeActionsFixture.h"

#include "platform/native/Native.h"

#include <gmock/gmock.h>

namespace tavrin::test {
namespace {

using ::testing::ElementsAre;

// Plays drawer actions, shakes and presses of the back key on an open home screen and checks the
// tab, topic, message bar and requests that result. SetUp enables topic shakes, opens the screen
// and waits until the drawer exists, so the tests can use drawer() at once. Shakes and keys go in
// through the runtime, which reports whether they were taken; drawer words go straight to the home
// screen's listener.
class HomeDrawerActionsTest : public HomeActionsFixture {
protected:
    void SetUp() override {
        HomeActionsFixture::SetUp();
        G.TOPIC_SHAKE_ENABLED = "shake enabled";
        open();
        advance(20);  // the drawer is built
    }
    // Returns what the runtime reported for the shake; the frame afterwards gives the home screen
    // time to act on it before a test looks.
    bool shake() {
        const bool sent = rt->shake();
        frames(1);
        return sent;
    }
};

TEST_F(HomeDrawerActionsTest, TabRowsSwitchTabsAndATopicRowReloadsTheTopicTab) {
    drawerAct("tap on new tab", 3);
    frames(20);
    EXPECT_EQ(active(), 3);
    drawerAct("tap on current tab", 3);
    drawerAct("tap on new tab", 9);  // not a tab
    frames(20);
    EXPECT_EQ(active(), 3);

    G.NEWS_VIEW_LAST_TOPIC = "science";  // the drawer sets it first
    const auto before = sent("topic=science").size();
    drawerAct("tap on new tab", 5, "science");
    frames(20);
    EXPECT_EQ(active(), 5);
    EXPECT_EQ(tab(5).label, "science");
    // The old stories go at once, before the request for the new topic is answered, so the tab
    // does not show them under the new label.
    EXPECT_EQ(page(5), "") << "emptied: a blank page";
    EXPECT_EQ(sent("topic=science").size(), before + 1);
    // The tap on the current tab and the one on tab 9 changed nothing but are counted too.
    EXPECT_EQ(scene()->drawerEvents().size(), 4u) << "every action is kept";
}

TEST_F(HomeDrawerActionsTest, ClosingUnlocksTheViewAndTakeFocusHandsTheTouchOn) {
    scene()->tabs()->lock();
    drawerAct("left menu closed");
    EXPECT_FALSE(scene()->tabs()->view()->tab(1)->isLocked);
    // Locks the list directly, without the drawer, so the unlocking seen next can only come from
    // "take focus".
    scene()->tabs()->view()->tab(1)->list->setLocked(true);
    drawerAct("take focus");
    EXPECT_FALSE(scene()->tabs()->view()->tab(1)->isLocked) << "the list took the touch";
}

// Two taps on Bookmarks open one timeline 180 ms later. "Settings" goes through the same word but
// opens no timeline.
TEST_F(HomeDrawerActionsTest, BusyDrawerRowsDropRepeatTapsPerRow) {
    drawerAct("switch screen", "Bookmarks");
    drawerAct("switch screen", "Bookmarks");
    drawerAct("switch screen", "Settings");  // not a list
    advance(181);
    auto shown = opened("scene5-timeline");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].params.value("sceneAction", ""), "Bookmarks");
}

TEST_F(HomeDrawerActionsTest, TheEdgeDragMovesTheDrawer) {
    BoxTouch t;
    // Built by hand because act() sends a finished tap, while a drag needs a moving touch first
    // and an ended one after it.
    t.x = 200, t.y = 300, t.phase = tav::TouchPhase::Moved;
    scene()->homeTabViewListener(t, "animate left menu", nullptr, nullptr);
    EXPECT_TRUE(scene()->drawer()->isTracking());
    t.phase = tav::TouchPhase::Ended;
    // The 2 is the tab that the drawer marks as current once it has opened.
    scene()->homeTabViewListener(t, "end animate left menu", 2, nullptr);
    advance(400);
    EXPECT_TRUE(scene()->drawer()->isOpen());
    EXPECT_EQ(scene()->drawer()->currentTab(), 2);
}

// --- shake ---------------------------------------------------------------------------------------

TEST_F(HomeDrawerActionsTest, ShakesWalkTheFollowedTopicsOnTheTopicTabOnly) {
    EXPECT_FALSE(scene()->shakeListening());
    switchTo(5);
    ASSERT_TRUE(scene()->shakeListening());
    ASSERT_TRUE(shake());
    EXPECT_EQ(G.NEWS_VIEW_LAST_TOPIC, "science");
    EXPECT_EQ(bar(), "Switched to Science");
    EXPECT_EQ(tab(5).label, "science");
    EXPECT_EQ(sent("topic=science").size(), 1u);
    // Only 100 ms after the accepted shake, so the next one is dropped and the topic stays. The
    // shake after a further 300 ms is taken and moves on to "world news".
    advance(100);
    shake();  // within 300 ms
    EXPECT_EQ(G.NEWS_VIEW_LAST_TOPIC, "science");
    advance(300);
    shake();
    EXPECT_EQ(G.NEWS_VIEW_LAST_TOPIC, "world news");
    EXPECT_EQ(bar(), "Switched to World News");
    advance(301);
    shake();
    EXPECT_EQ(G.NEWS_VIEW_LAST_TOPIC, "All Topics") << "after the last one";
    EXPECT_EQ(bar(), "Switched to All Topics");

    // The drawer on screen, or a topic no longer followed: nothing.
    advance(301);
    scene()->drawer()->show(5);
    advance(400);
    shake();
    EXPECT_EQ(G.NEWS_VIEW_LAST_TOPIC, "All Topics");
    scene()->drawer()->hide();
    advance(400);
    G.NEWS_VIEW_LAST_TOPIC = "gardening";
    // Leaves the 300 ms pause behind and the drawer is hidden, so the unknown topic is the only
    // reason left for nothing to happen.
    advance(301);
    shake();
    EXPECT_EQ(G.NEWS_VIEW_LAST_TOPIC, "gardening");

    // Another tab stops listening; so does leaving the home screen.
    switchTo(2);
    EXPECT_FALSE(scene()->shakeListening());
    switchTo(5);
    EXPECT_TRUE(scene()->shakeListening());
    screens->gotoScreen(scenes::kScene9Settings);
    EXPECT_FALSE(scene()->shakeListening());
}

TEST_F(HomeDrawerActionsTest, ALongTopicIsCutInTheMessageAsInTheTopicMenu) {
    // Cut after the display form is made, as the topic menu's rows are.
    G.USER_PROFILE = {{"subjects", Json::array({"international space station", "health medical pharma"})}};
    switchTo(5);
    shake();
    // The first 16 characters are kept and three dots added. The second topic has 21 characters as
    // stored but 17 as displayed, and is shown whole: its length is judged in the display form.
    EXPECT_EQ(bar(), "Switched to International Sp...");
    advance(301);
    shake();
    EXPECT_EQ(bar(), "Switched to Health & Medicine");
}

TEST_F(HomeDrawerActionsTest, ShakingDisabledNeverListens) {
    // Changed after the screen was opened, which shows that the setting is read when the topic tab
    // is shown. A word that is neither on nor off leaves the listening off as well.
    G.TOPIC_SHAKE_ENABLED = "shake disabled";
    switchTo(5);
    EXPECT_FALSE(scene()->shakeListening());
    scene()->setShakeListening("maybe");
    EXPECT_FALSE(scene()->shakeListening());
}

// --- back key ---------------------------------------------------------------------------------------

TEST_F(HomeDrawerActionsTest, TheBackKeyClosesTheDrawerThenGoesHomeThenLeavesTheApp) {
    // Each press undoes one level: the open drawer, then the tab, then the app itself. A press
    // that is used returns true, and the app is sent to the background only by the third.
    scene()->drawer()->show(3);
    advance(400);
    switchTo(3);
    EXPECT_TRUE(rt->backKey());
    advance(400);
    EXPECT_FALSE(scene()->drawer()->onscreen());
    EXPECT_EQ(active(), 3) << "only the drawer closed";

    EXPECT_TRUE(rt->backKey());
    advance(300);
    EXPECT_EQ(active(), 1);
    EXPECT_EQ(native.popups().backgroundRequests(), 0);

    EXPECT_TRUE(rt->backKey());
    EXPECT_EQ(native.popups().backgroundRequests(), 1);
    EXPECT_THAT(events("suspend app from main screen"), ElementsAre("-"));

    // Other keys pass; off the home screen the key is not its own.
    EXPECT_FALSE(input.sendKey("volumeUp", "up"));
    // With another screen in front the home screen must leave the key alone: the press returns
    // false and the background count stays at 1.
    screens->gotoScreen(scenes::kScene9Settings);
    EXPECT_FALSE(rt->backKey());
    EXPECT_EQ(native.popups().backgroundRequests(), 1);
}

// Uses a phone profile without a back key and opens the screen in the test itself, so the device
// type can be set before the home screen is built.
class HomeBackKeyIosTest : public HomeActionsFixture {
protected:
    HomeBackKeyIosTest() : HomeActionsFixture("iphone6") {}
};

TEST_F(HomeBackKeyIosTest, IosHasNoBackKey) {
    G.DEVICE_TYPE = "ios";
    open();
    EXPECT_FALSE(rt->backKey());
    EXPECT_EQ(native.popups().backgroundRequests(), 0);
}

} // namespace
} // namespace tavrin::test
