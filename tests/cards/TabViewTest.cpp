/*
 * Puts a whole tab view on a screen and drives it with simulated touches, direct calls and a clock
 * moved by hand. Touches end in page positions, an active tab and named events sent to the
 * screen's callback, which the tests collect, count and search. The active tab changes as soon as
 * a switch is accepted, while the "switch tabs" event waits for the slide to end, so many tests
 * check once before and once after a wait. Creation, gestures, taps, box events, message pages,
 * rotation and removal each have their own group.
 */
#include "tests/cards/TabViewFixture.h"

#include "core/Device.h"

#include <cmath>

namespace tavrin::test {
namespace {

using tabview::TabViewOptions;

class TabViewTest : public TabViewFixture {};

// --- construction ---------------------------------------------------------

TEST_F(TabViewTest, CreateRefusesMissingOrMalformedMandatoryOptions) {
    struct Case {
        const char* what;
        std::function<void(TabViewOptions&)> change;
    };
    const Case cases[] = {
        {"no theme", [](TabViewOptions& o) { o.appBarTheme.reset(); }},
        {"unknown theme", [](TabViewOptions& o) { o.appBarTheme = "fancy"; }},
        {"no tab count", [](TabViewOptions& o) { o.numItems.reset(); }},
        {"fractional tab count", [](TabViewOptions& o) { o.numItems = 1.5; }},
        {"negative tab count", [](TabViewOptions& o) { o.numItems = -1; }},
        {"NaN tab count", [](TabViewOptions& o) { o.numItems = std::nan(""); }},
        {"no box grey", [](TabViewOptions& o) { o.newsBoxBackgroundColor.reset(); }},
        {"no background grey", [](TabViewOptions& o) { o.backgroundRectFillColor.reset(); }},
    };
    for (const auto& c : cases) {
        auto o = options();
        // Each case spoils one option of a set that is otherwise accepted, so a null result can
        // only come from that option.
        c.change(o);
        EXPECT_EQ(make(o), nullptr) << c.what;
    }
    auto noCallback = tabview::create(options(), nullptr, [](const std::string&, const std::string&) {});
    EXPECT_EQ(noCallback, nullptr);
    // A refused view must leave no nodes on the screen.
    EXPECT_EQ(screen->numChildren(), 0u);
}

TEST_F(TabViewTest, HiddenBarAcceptsAnyThemeAndStartsListsAtInsetZero) {
    auto o = options(2);
    o.hideAppBar = true;
    // With a visible bar an unknown theme is refused, as shown above. Hiding the bar lifts that
    // rule and leaves the lists without a header inset.
    o.appBarTheme = "whatever";
    ASSERT_TRUE(make(o));
    EXPECT_EQ(view->appBar(), nullptr);
    EXPECT_EQ(tab(1).appHeaderOffset, 0);
    EXPECT_DOUBLE_EQ(tab(1).list->contentPosition(), 0);
    EXPECT_DOUBLE_EQ(tab(2).list->x(), W());
}

TEST_F(TabViewTest, ZeroTabsMakeAViewWithoutListsWhoseOperationsDoNothing) {
    // Zero is a valid count, unlike a negative or fractional one. Every later call must then cope
    // with a tab number that has no list behind it.
    ASSERT_TRUE(make(0));
    EXPECT_EQ(view->numTabs(), 0);
    view->switchToTab(1);
    view->setError(1);
    view->populateData(1, stories(3));
    EXPECT_EQ(view->setPlaceholders(), std::nullopt);
    drag(100, 300, 300, 300);
    EXPECT_TRUE(events.empty());
}

TEST_F(TabViewTest, ChromeLayout) {
    auto o = options(3, "extended");
    o.appBarTab1 = "ONE", o.appBarTab2 = "TWO", o.appBarTab3 = "THREE";
    o.tableViewHeight = 100;
    // Names the one tab that uses tableViewHeight. Tab 2 gives up 100 points where the others give
    // up the status bar and the header.
    o.tableViewHeightAdjustTab = 2;
    ASSERT_TRUE(make(o));
    const double SB = G.STATUS_BAR_OFFSET;
    // Back to front: background, pages, glows, bar, strip, label.
    ASSERT_EQ(view->numChildren(), 7u);
    // Positions 2 and 3, not checked one by one, are the two glows; together with the label at 6
    // they make the seven children.
    EXPECT_EQ(view->child(0).get(), view->backgroundRect());
    EXPECT_EQ(view->child(1).get(), view->pages());
    EXPECT_EQ(view->child(4).get(), view->appBar());
    EXPECT_EQ(view->child(5).get(), view->pullStrip());
    EXPECT_EQ(view->child(6).get(), view->pullLabel());
    EXPECT_DOUBLE_EQ(view->backgroundRect()->y(), SB);
    EXPECT_DOUBLE_EQ(tab(1).list->y(), SB - 1);
    EXPECT_DOUBLE_EQ(tab(1).appHeaderOffset, 105);
    // The header's 105 is taken off and added back, because the list reaches up behind the bar and
    // starts its content lower by the same amount.
    EXPECT_DOUBLE_EQ(tab(1).list->height(), H() - SB - 105 + 105);
    EXPECT_DOUBLE_EQ(tab(2).list->height(), H() - 100 + 105);
    EXPECT_DOUBLE_EQ(tab(3).list->x(), 2 * W());
    EXPECT_EQ(view->pullLabel()->text(), "RELEASE TO REFRESH");
    EXPECT_DOUBLE_EQ(view->pullStrip()->alpha(), 0);
    // Hidden pages' lists are off screen.
    EXPECT_FALSE(tab(1).list->isOffScreen());
    EXPECT_TRUE(tab(2).list->isOffScreen());
    EXPECT_TRUE(tab(3).list->isOffScreen());
}

TEST_F(TabViewTest, LandscapeOnlyIconsAreLeftOutOnAnUprightPhone) {
    auto o = options(1, "normal");
    o.appBarIcon1 = "searchlight";
    o.appBarIcon2 = "refresh";
    // Only icon 2 carries the flag; icon 1 shows that ordinary icons still appear.
    o.landscapeOnlyIcon2 = true;
    ASSERT_TRUE(make(o));
    EXPECT_NE(view->appBar()->rightIcon(1), nullptr);
    EXPECT_EQ(view->appBar()->rightIcon(2), nullptr);
}

// A device profile with the number of simultaneous downloads expected when the options name no
// limit.
struct DeviceFigures {
    const char* profile;
    int queueMax;
};

class TabViewDeviceTest : public TabViewFixture, public ::testing::WithParamInterface<DeviceFigures> {
protected:
    // Boots the profile from the parameter before each test, so the device figures are in place
    // when the view is made.
    void SetUp() override {
        boot(GetParam().profile);
        clearRecordedAnalyticsErrors();
    }
};

TEST_P(TabViewDeviceTest, QueueMaximumAndListSpeedsFollowTheDevice) {
    ASSERT_TRUE(make(2));
    EXPECT_EQ(view->queue()->max(), GetParam().queueMax);
    const auto s = tabview::listSpeeds(view->options());
    EXPECT_DOUBLE_EQ(tab(1).list->friction(), s.friction);
    EXPECT_DOUBLE_EQ(tab(1).list->maxVelocity(), s.maxVelocity);
    auto o = options(1);
    o.limitSimultaneousDownloads = 4;
    o.maxVelocity = 7;
    // A tablet with a retina screen gets one more download than the option asks for, so 4 becomes
    // 5; other devices keep 4.
    EXPECT_EQ(tabview::queueMaximum(o), G.DEVICE_IS_TABLET && G.IS_RETINA_DEVICE ? 5 : 4);
    // A velocity set by the screen is taken as it is, and the friction that goes with it is 0.93
    // on all three profiles.
    EXPECT_DOUBLE_EQ(tabview::listSpeeds(o).maxVelocity, 7);
    EXPECT_DOUBLE_EQ(tabview::listSpeeds(o).friction, 0.93);
}

INSTANTIATE_TEST_SUITE_P(Profiles, TabViewDeviceTest,
                         ::testing::Values(DeviceFigures{"iphone5", 4}, DeviceFigures{"android-phone", 5},
                                           DeviceFigures{"ipad-air", 5}),
                         [](const auto& info) {
                             std::string n = info.param.profile;
                             for (auto& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

// --- tab switches -------------------------------------------------------------

TEST_F(TabViewTest, SwitchToTabSlidesThePagesAndReportsAtTheEnd) {
    ASSERT_TRUE(make(5));
    view->setLabel(3, "Hot news", false, true);
    view->switchToTab(3);
    // The new tab is active as soon as the switch is accepted, although the pages have yet to
    // move.
    EXPECT_EQ(view->getActiveTab(), 3);
    EXPECT_TRUE(view->switching());
    wait(100);
    // Half-way through the slide the pages must lie strictly between tab 1 at 0 and tab 3 at -2 *
    // W(), with no report sent yet.
    EXPECT_LT(view->pages()->x(), 0);
    EXPECT_GT(view->pages()->x(), -2 * W());
    EXPECT_EQ(count("switch tabs"), 0);
    wait(100);
    EXPECT_DOUBLE_EQ(view->pages()->x(), -2 * W());
    ASSERT_EQ(count("switch tabs"), 1);
    EXPECT_EQ(find("switch tabs")->value, 3);
    EXPECT_EQ(view->appBar()->title()->text(), "Hot News");
    EXPECT_TRUE(view->appBar()->downArrow()->visible());
    EXPECT_TRUE(tab(1).list->isOffScreen());
    EXPECT_FALSE(tab(3).list->isOffScreen());
}

TEST_F(TabViewTest, ASwitchWhileAnotherRunsIsDroppedAndTheBarStaysOnTheTabTaken) {
    ASSERT_TRUE(make(5));
    view->switchToTab(2);
    wait(100);
    // The call comes while the slide to tab 2 is running. It is dropped, not kept for later: after
    // the wait tab 2 is still active and only one switch has been reported.
    view->switchToTab(4);
    wait(300);
    EXPECT_EQ(view->getActiveTab(), 2);
    EXPECT_EQ(count("switch tabs"), 1);
    // The underline must sit under tab 2, give or take its own width, so the refused call has not
    // moved the bar either.
    EXPECT_NEAR(view->appBar()->lastX(), view->appBar()->tabCentre(2) - view->appBar()->underline()->width() / 2,
                view->appBar()->underline()->width());
    view->switchToTab(4);
    wait(300);
    EXPECT_EQ(view->getActiveTab(), 4);
}

TEST_F(TabViewTest, SwitchToTabDoesNothingWithoutTabsOrOutOfRange) {
    auto o = options(3);
    o.useTabs = false;
    ASSERT_TRUE(make(o));
    view->switchToTab(2);
    EXPECT_EQ(view->getActiveTab(), 1);
    // The first view and its nodes are removed before a second one is made on the same screen.
    view = nullptr;
    screen->removeAll();
    ASSERT_TRUE(make(3));
    // Tab numbers arrive as doubles, so besides 0 and 4, a fraction and NaN must be refused too.
    for (double t : {0.0, 4.0, 1.5, std::nan("")}) view->switchToTab(t);
    wait(300);
    EXPECT_EQ(view->getActiveTab(), 1);
    EXPECT_TRUE(events.empty());
}

TEST_F(TabViewTest, SetFadeEffectReportsTheTargetAndTheSlide) {
    auto o = options(3);
    o.setFadeEffect = true;
    ASSERT_TRUE(make(o));
    view->switchToTab(2);
    // With this option the target is announced before the slide starts, not after it.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].name, "animating to tab");
    EXPECT_EQ(events[0].value, 2);
    wait(300);
    events.clear();
    // The finger stays down, so the event comes from the moving page. It names tab 2, and the
    // offset is negative for a drag to the left.
    drag(200, 300, 150, 300, 4, false);
    ASSERT_TRUE(find("track slide right"));
    EXPECT_EQ(find("track slide right")->value, 2);
    EXPECT_LT(find("track slide right")->value2.get<double>(), 0);
    release(150, 300);
}

// --- gestures -------------------------------------------------------------------

TEST_F(TabViewTest, DirectionIsDecidedAtTheFirstMoveVerticalFirst) {
    ASSERT_TRUE(make(3));
    fill(1, stories(20));
    press(150, 300);
    move(175, 304);  // 4 down, 25 sideways: vertical
    EXPECT_EQ(tab(1).scrollMode, "vertical");
    EXPECT_DOUBLE_EQ(view->pages()->x(), 0);
    release(175, 304);
    // Lets the first gesture come to rest so that the second is judged on its own.
    wait(500);
    press(150, 300);
    move(129, 302);  // 2 down, 21 sideways: the pages follow
    EXPECT_EQ(tab(1).scrollMode, "horizontal");
    // The pages move point for point with the finger: from 150 to 129 is -21.
    EXPECT_DOUBLE_EQ(view->pages()->x(), -21);
    release(129, 302);
}

TEST_F(TabViewTest, ASwipeJustPastTheThresholdSwitchesAndOneAtItSnapsBack) {
    ASSERT_TRUE(make(5));
    // Starting from tab 2 leaves a page on either side, so both directions can be tried.
    view->switchToTab(2, 0);
    wait(100);
    events.clear();
    // The threshold is 18 percent of the width, which would be 57.6 points on a page 320 wide. A
    // swipe of exactly that length snaps back; half a point more switches.
    const double s = 0.18 * W();
    drag(100, 300, 100 - s, 300, 6);
    wait(300);
    EXPECT_EQ(view->getActiveTab(), 2);
    EXPECT_EQ(count("log swipe left"), 0);
    EXPECT_DOUBLE_EQ(view->pages()->x(), -W());
    drag(100, 300, 100 + s + 0.5, 300, 6);
    // The swipe is logged as soon as the finger lifts, with the tab it leads to, before the pages
    // have arrived.
    ASSERT_EQ(count("log swipe right"), 1);
    EXPECT_EQ(find("log swipe right")->value, 1);
    wait(300);
    EXPECT_EQ(view->getActiveTab(), 1);
    EXPECT_DOUBLE_EQ(view->pages()->x(), 0);
}

TEST_F(TabViewTest, ASwipeDuringARunningSwitchIsRefusedAndThePagesSnapBack) {
    ASSERT_TRUE(make(4));
    // A one-second slide leaves ample time for a complete swipe while it is still running.
    view->switchToTab(2, 1000);
    drag(250, 300, 50, 300, 4);
    EXPECT_EQ(count("log swipe left"), 0);
    wait(1200);
    // The swipe was long enough to switch but came during the slide. Only the first switch counts,
    // and the pages must end exactly on tab 2, not where the finger left them.
    EXPECT_EQ(view->getActiveTab(), 2);
    EXPECT_DOUBLE_EQ(view->pages()->x(), -W());
    EXPECT_EQ(count("switch tabs"), 1);
}

TEST_F(TabViewTest, SnapBackTakes150ms) {
    ASSERT_TRUE(make(3));
    view->switchToTab(2, 0);
    wait(100);
    // Thirty points is below the switching threshold, so the release starts the snap back.
    drag(100, 300, 130, 300, 3);
    const double x0 = view->pages()->x();
    EXPECT_GT(x0, -W());
    // Half of the 150 ms: the pages must be under way but not home. A further 100 ms passes the
    // end.
    wait(75);
    EXPECT_GT(view->pages()->x(), -W());
    EXPECT_LT(view->pages()->x(), x0);
    wait(100);
    EXPECT_DOUBLE_EQ(view->pages()->x(), -W());
}

TEST_F(TabViewTest, OnTheFirstTabADragRightMovesNothingButTheGlow) {
    G.GLOW_EFFECT_ENABLED = "enabled";
    ASSERT_TRUE(make(3));
    // The glow's alpha at rest is read, not assumed, so that the test can check both the rise and
    // the return to the same value.
    const double a0 = view->leftGlow()->disc()->alpha();
    drag(100, 300, 220, 300, 6, false);
    EXPECT_DOUBLE_EQ(view->pages()->x(), 0);
    EXPECT_GT(view->leftGlow()->disc()->alpha(), a0);
    release(220, 300);
    EXPECT_TRUE(view->leftGlow()->easingBack);
    wait(600);
    EXPECT_EQ(view->getActiveTab(), 1);
    EXPECT_DOUBLE_EQ(view->leftGlow()->disc()->alpha(), a0);
}

TEST_F(TabViewTest, AFingerReachingTheBottomEdgeDecidesThePageThere) {
    ASSERT_TRUE(make(3));
    press(200, 300);
    move(150, 301);
    move(90, H() - 20);  // within 30 of the bottom: the touch ends here
    EXPECT_EQ(count("log swipe left"), 1);
    EXPECT_EQ(view->getActiveTab(), 2);
    // The page was already decided at the bottom edge, so lifting the finger afterwards must not
    // decide it again.
    release(90, H() - 10);
    wait(300);
    EXPECT_EQ(view->getActiveTab(), 2);
    EXPECT_EQ(count("log swipe left"), 1);
}

TEST_F(TabViewTest, OneTabMeansNoSidewaysPageDrag) {
    ASSERT_TRUE(make(1));
    drag(200, 300, 50, 302, 6, false);
    EXPECT_DOUBLE_EQ(view->pages()->x(), 0);
    release(50, 302);
    EXPECT_EQ(count("log swipe left"), 0);
    // Checks that a single tab does not give the underline a NaN or infinite position. A bar
    // without an underline passes with 0.
    EXPECT_TRUE(std::isfinite(view->appBar()->underline() ? view->appBar()->underline()->x() : 0));
}

TEST_F(TabViewTest, LeftEdgeDragDrivesTheDrawerNotThePages) {
    auto o = options(3);
    o.enableLeftMenu = true;
    ASSERT_TRUE(make(o));
    // Starts 10 points from the left edge, which gives the drag to the drawer. In five moves it
    // covers 140 points, a distance that would otherwise pull the pages along.
    drag(10, 300, 150, 300, 5);
    EXPECT_EQ(count("animate left menu"), 5);  // every move: the first one (28 points) decides
    ASSERT_EQ(count("end animate left menu"), 1);
    EXPECT_EQ(find("end animate left menu")->value, 1);
    EXPECT_DOUBLE_EQ(view->pages()->x(), 0);
    EXPECT_EQ(view->getActiveTab(), 1);
}

TEST_F(TabViewTest, ACancelledTouchEndsTheGestureUndecided) {
    ASSERT_TRUE(make(3));
    view->switchToTab(2, 0);
    wait(100);
    events.clear();
    // At 150 points this drag is long enough to switch tabs if the finger were lifted. Cancelling
    // must discard it and bring the pages back to tab 2.
    drag(250, 300, 100, 300, 6, false);
    EXPECT_LT(view->pages()->x(), -W());
    rt->input().touchCancelled();
    wait(300);
    EXPECT_EQ(view->getActiveTab(), 2);
    EXPECT_DOUBLE_EQ(view->pages()->x(), -W());
    EXPECT_EQ(count("log swipe left"), 0);
    EXPECT_FALSE(view->touching());
}

TEST_F(TabViewTest, LockedAllIgnoresEveryGesture) {
    ASSERT_TRUE(make(3));
    view->lock();
    // The same drag is made locked and unlocked, so the lock alone explains the different results.
    drag(250, 300, 50, 300);
    wait(300);
    EXPECT_EQ(view->getActiveTab(), 1);
    view->unlock();
    drag(250, 300, 50, 300);
    wait(300);
    EXPECT_EQ(view->getActiveTab(), 2);
}

TEST_F(TabViewTest, EndedInitialScrollIsSentOnceWhenArmed) {
    auto o = options(2);
    o.callbackOnScroll = true;
    ASSERT_TRUE(make(o));
    fill(1, stories(20));
    drag(150, 400, 150, 300);
    // A second scroll of the same kind must stay silent, because the first one used up the
    // callback.
    drag(150, 400, 150, 300);
    EXPECT_EQ(count("ended initial scroll"), 1);
    // Arms the callback again for one more report.
    view->setScrollCallback(true);
    drag(150, 400, 150, 300);
    EXPECT_EQ(count("ended initial scroll"), 2);
}

// --- taps -------------------------------------------------------------------------

TEST_F(TabViewTest, BarTapsSwitchTabsOrScrollTheCurrentOneToTop) {
    ASSERT_TRUE(make(5));
    fill(1, stories(20));
    auto* bar = view->appBar();
    // The row of tabs lies below the status bar and the navigation bar; 20 points further down is
    // inside it.
    const double tabY = G.STATUS_BAR_OFFSET + G.NAV_BAR_OFFSET + 20;
    tap(bar->tabCentre(3), tabY);
    EXPECT_EQ(view->getActiveTab(), 3);
    ASSERT_TRUE(find("log tap to switch tab"));
    EXPECT_EQ(find("log tap to switch tab")->value, 3);
    wait(300);
    // Moves the list away from its top, so the scroll caused by the tap can be seen.
    tab(3).list->setContentPosition(std::nullopt, -50);
    tap(bar->tabCentre(3), tabY);
    EXPECT_EQ(find("log tap on active tab")->value, 3);
    wait(300);
    // The top position is the header's height, not 0, because the content starts below the bar.
    EXPECT_DOUBLE_EQ(tab(3).list->contentPosition(), tab(3).appHeaderOffset);
}

TEST_F(TabViewTest, BarIconTapsReportTheirWord) {
    auto o = options(2, "normal");
    o.appBarIcon1 = "searchlight";
    ASSERT_TRUE(make(o));
    auto* icon = view->appBar()->rightIcon(1);
    // The tap goes to the position of the icon's own touch layer, so the test does not depend on
    // where the bar puts its icons.
    tap(icon->tapLayer()->x(), icon->tapLayer()->y());
    EXPECT_TRUE(find("searchlight"));
    auto* left = view->appBar()->leftIcon();
    tap(left->tapLayer()->x(), left->tapLayer()->y());
    EXPECT_TRUE(find("menu"));
}

TEST_F(TabViewTest, ItemTapsReportOnceAfterTheRippleForTheStoryTapped) {
    ASSERT_TRUE(make(3));
    fill(1, stories(10));
    // The list begins one point above the end of the status bar, and its first row lies below the
    // header.
    const double rowTop = G.STATUS_BAR_OFFSET - 1 + tab(1).appHeaderOffset;
    tap(250, rowTop + 90 + 40);  // the second row
    wait(200);
    // A second tap on another row while the first is waiting must neither replace it nor add a
    // report of its own.
    tap(250, rowTop + 40);
    // 200 + 287 = 487 ms after the first tap, just short of the 487.5 ms delay. Two more
    // milliseconds pass it, and the report names story 1002 as item 2.
    wait(287);
    EXPECT_EQ(count("tap on item"), 0);
    wait(2);
    ASSERT_EQ(count("tap on item"), 1);
    EXPECT_EQ(find("tap on item")->value, "1002");
    EXPECT_EQ(find("tap on item")->value2, 2);
    EXPECT_NEAR(find("tap on item")->at, 487.5, 1);
}

TEST_F(TabViewTest, ATapOnItemIsDroppedWhenTheTabOrItsStoryChangedMeanwhile) {
    ASSERT_TRUE(make(3));
    fill(1, stories(10));
    fill(2, stories(10, 2001));
    const double rowTop = G.STATUS_BAR_OFFSET - 1 + tab(1).appHeaderOffset;
    tap(250, rowTop + 40);
    // The tab is left before the delay is over, so the report would concern a page no longer
    // shown.
    view->switchToTab(2);
    wait(600);
    EXPECT_EQ(count("tap on item"), 0);
    view->switchToTab(1);
    wait(300);
    tap(250, rowTop + 40);
    // The same row now stands for story 3001. Reporting the old tap could open a story the user
    // did not touch, so it is dropped.
    view->populateData(1, stories(10, 3001));
    wait(600);
    EXPECT_EQ(count("tap on item"), 0);
}

TEST_F(TabViewTest, UntappableRecordsTakeNoTap) {
    ASSERT_TRUE(make(1));
    auto list = stories(3);
    list[0]->set(bt::isTappable, false);
    fill(1, list);
    tap(250, G.STATUS_BAR_OFFSET - 1 + tab(1).appHeaderOffset + 40);
    // Waits past the 487.5 ms report delay; a shorter wait would prove nothing.
    wait(600);
    EXPECT_EQ(count("tap on item"), 0);
}

// --- box events -----------------------------------------------------------------------

TEST_F(TabViewTest, BoxEventsReachTheScreenWithItsAnswerEvenAfterTheViewIsGone) {
    ASSERT_TRUE(make(2));
    fill(1, stories(3));
    auto box = tab(1).boxes.at(1);
    answer = true;
    // The value returned by the screen's callback comes back to the box through notify().
    EXPECT_EQ(box->notify(std::nullopt, "checkbox status", "Science", nullptr), true);
    // The test keeps hold of the box while the view goes away. Its events must still reach the
    // screen, so the route may not depend on the view being alive.
    view->removeSelf();
    view.reset();
    screen->removeAll();
    answer.reset();
    box->notify(std::nullopt, "readmore", "Science", nullptr);
    ASSERT_EQ(count("readmore"), 1);
    EXPECT_EQ(find("readmore")->value, "Science");
}

TEST_F(TabViewTest, ACheckBoxDragSettlesThePagesOnTheNearestTab) {
    ASSERT_TRUE(make(3));
    fill(1, stories(3));
    auto box = tab(1).boxes.at(1);
    // At -0.6 of a width, tab 2 at -1 is nearer than tab 1 at 0.
    view->pages()->setX(-0.6 * W());
    BoxTouch end;
    end.phase = tav::TouchPhase::Ended;
    box->notify(end, "touch event", nullptr, nullptr);
    EXPECT_EQ(view->getActiveTab(), 2);
    wait(300);
    EXPECT_DOUBLE_EQ(view->pages()->x(), -W());
    // The view uses this touch itself and does not pass it on to the screen.
    EXPECT_EQ(count("touch event"), 0);
}

// --- labels, pages and rotation ------------------------------------------------------------

TEST_F(TabViewTest, LabelsAreCutByTheLimitOfTheDevice) {
    ASSERT_TRUE(make(2));
    view->setLabel(1, "abcdefghijklmnopqrstuvwxy", true);  // 25 bytes
    // The phone keeps 13 bytes and adds three dots, and the first letter becomes a capital. A
    // label of 15 bytes still fits uncut.
    EXPECT_EQ(*tab(1).label, "Abcdefghijklm...");
    view->setLabel(2, "abcdefghijklmno");  // 15 bytes
    EXPECT_EQ(*tab(2).label, "Abcdefghijklmno");
    view->setLabel(2, "aéééééééé");  // 17 bytes: the cut backs off to a whole character
    EXPECT_EQ(*tab(2).label, "Aéééééé...");
    // Naming tab 2 only stores the label; the bar goes on showing the one for tab 1.
    EXPECT_EQ(view->appBar()->title()->text(), "Abcdefghijklm...");
    // Boots a tablet within the same test: there the 25 bytes that were cut on the phone fit.
    boot("ipad-air");
    ASSERT_TRUE(make(2));
    view->setLabel(1, "abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(*tab(1).label, "Abcdefghijklmnopqrstuvwxy");
}

TEST_F(TabViewTest, MessagePagesWithAndWithoutTheErrorIcon) {
    ASSERT_TRUE(make(3));
    // No message is given, so the page falls back to the standard text checked below.
    view->setError(2, std::nullopt, true, true);
    view->setError(3, "Nothing here", false, true);
    EXPECT_EQ(tab(2).status, "Error, please try again later");
    EXPECT_TRUE(view->errorMetadataExists(2).value());
    EXPECT_FALSE(view->errorMetadataExists(1).value());
    // Without a tab number the answer is "unknown", which is kept apart from "no metadata".
    EXPECT_EQ(view->errorMetadataExists(std::nullopt), std::nullopt);
    ASSERT_EQ(tab(2).list->numRows(), 1u);
    auto* row2 = tab(2).list->rowNode(0);
    ASSERT_TRUE(row2);
    // A row's children are told apart by type, not by position, and the flags remember whether the
    // icon and the text were found.
    bool icon = false, text = false;
    for (const auto& c : row2->children()) {
        if (auto* i = dynamic_cast<tav::Image*>(c.get())) icon = i->path().find("ic_error_red_") != std::string::npos;
        if (auto* t = dynamic_cast<tav::Text*>(c.get())) {
            text = t->text() == "Error, please try again later";
            EXPECT_DOUBLE_EQ(t->y(), 120);
        }
    }
    EXPECT_TRUE(icon);
    EXPECT_TRUE(text);
    auto* row3 = tab(3).list->rowNode(0);
    ASSERT_TRUE(row3);
    for (const auto& c : row3->children()) {
        EXPECT_EQ(dynamic_cast<tav::Image*>(c.get()), nullptr);
        if (auto* t = dynamic_cast<tav::Text*>(c.get())) {
            EXPECT_EQ(t->text(), "Nothing here");
        }
    }
}

TEST_F(TabViewTest, PlaceholdersStopAtTheFirstTabThatHasRows) {
    ASSERT_TRUE(make(4));
    fill(2, stories(3));
    EXPECT_EQ(view->setPlaceholders(), true);
    EXPECT_EQ(tab(1).list->numRows(), 1u);
    // The status changes to "placeholder" even here, but the three rows stay. The walk ends at
    // this tab, so tab 3 gets no row.
    EXPECT_EQ(tab(2).status, "placeholder");
    EXPECT_EQ(tab(2).list->numRows(), 3u);
    EXPECT_EQ(tab(3).list->numRows(), 0u);
    ASSERT_TRUE(tab(1).spinner);
    EXPECT_FALSE(tab(1).spinner->isSpinning());
    // Unlike setPlaceholders, the reset does not stop at rows: it clears all four tabs and leaves
    // each with one placeholder row.
    view->resetAll();
    for (int t = 1; t <= 4; ++t) {
        EXPECT_EQ(tab(t).status, "placeholder");
        EXPECT_EQ(tab(t).records.size(), 0u);
        EXPECT_EQ(tab(t).list->numRows(), 1u);
    }
}

TEST_F(TabViewTest, ADragTowardsALoadingPageStartsItsSpinner) {
    ASSERT_TRUE(make(3));
    view->resetAll();
    ASSERT_TRUE(tab(2).spinner);
    drag(250, 300, 150, 300, 4, false);
    // The spinner must already turn while the finger is down, since the loading page is coming
    // into view before any switch.
    EXPECT_TRUE(tab(2).spinner->isSpinning());
    release(150, 300);
}

TEST_F(TabViewTest, SetAlertWithBadArgumentsReportsAndChangesNothing) {
    ASSERT_TRUE(make(2));
    fill(1, stories(3));
    // First the tab number is missing, then the list. Each call records one error, and the records
    // of tab 1 stay untouched.
    view->setAlert(std::nullopt, stories(1));
    view->setAlert(1, std::nullopt);
    ASSERT_EQ(recordedAnalyticsErrors().size(), 2u);
    EXPECT_EQ(recordedAnalyticsErrors()[0].first, "tabview setalert invalid param");
    EXPECT_FALSE(recordedAnalyticsErrors()[0].second);
    EXPECT_EQ(tab(1).records.size(), 3u);
}

TEST_F(TabViewTest, RotationRebuildsTheChromeAndRedrawsMessageAndAlertPages) {
    // The four tabs stand for four cases: ordinary rows, an error page, an alert page and an empty
    // tab. Each has its own outcome after the rotation.
    ASSERT_TRUE(make(4));
    fill(1, stories(10));
    view->setError(2, "Offline", true, true);
    auto alert = tabview::makeTemplate("special", "download failed");
    alert->set(bt::rowBackgroundColor, 0.9);
    view->setAlert(3, BoxTemplateList{alert});
    tabview::ErrorMetadata meta;
    meta.message = "download failed";
    meta.textLine1 = "Network connection timed out --";
    meta.usePlaceholder = false;
    // Stored for tab 3 so that its page can be drawn again once the old rows are gone.
    view->storeErrorMetadata(3, meta);
    view->setLabel(1, "Home", true, true);
    auto* oldBar = view->appBar();
    // The device must turn first, because handleOrientationChange lays everything out by the new
    // width.
    ASSERT_TRUE(rt->rotate("landscapeLeft"));
    view->handleOrientationChange();
    EXPECT_NE(view->appBar(), oldBar);
    EXPECT_DOUBLE_EQ(view->backgroundRect()->width(), W());
    EXPECT_EQ(view->appBar()->title()->text(), "Home");
    // Records survive, rows do not, pages come back.
    EXPECT_EQ(tab(1).records.size(), 10u);
    // The rows had the old width, so they are dropped and only the records stay. The screen has to
    // insert the rows again itself, as it does further down.
    EXPECT_EQ(tab(1).list->numRows(), 0u);
    EXPECT_EQ(tab(2).status, "Offline");
    EXPECT_EQ(tab(2).list->numRows(), 1u);
    EXPECT_EQ(tab(3).list->numRows(), 1u);
    EXPECT_FALSE(tab(3).holdRows);
    EXPECT_EQ(tab(4).list->numRows(), 0u);
    wait(20);
    EXPECT_EQ(find("switch tabs")->value, 1);
    view->insertRows(1, tab(1).records, true, false, 1, false, 1);
    // Called once the rows are back; it puts the list at its top, just below the header.
    view->scrollAfterOrientationChange();
    EXPECT_DOUBLE_EQ(tab(1).list->contentPosition(), tab(1).appHeaderOffset);
}

TEST_F(TabViewTest, SetCallbacksNeedsBothFunctions) {
    ASSERT_TRUE(make(2));
    // Null functions are ignored as a pair and the earlier callbacks stay in place, which is why
    // the next switch is still counted.
    view->setCallbacks(nullptr, nullptr);
    view->switchToTab(2);
    wait(300);
    EXPECT_EQ(count("switch tabs"), 1);
    int replaced = 0;
    view->setCallbacks([&](const std::optional<BoxTouch>&, const std::string&, const Json&,
                           const Json&) -> std::optional<bool> { ++replaced; return std::nullopt; },
                       [](const std::string&, const std::string&) {});
    view->switchToTab(1);
    wait(300);
    EXPECT_EQ(replaced, 1);
    // The count stays at 1, so the new callback has replaced the old one and does not run beside
    // it.
    EXPECT_EQ(count("switch tabs"), 1);
}

TEST_F(TabViewTest, TimersDoNothingOnceTheViewIsRemoved) {
    ASSERT_TRUE(make(3));
    view->switchToTab(2);
    // The slide is still running and the test still holds the view, so its timer could fire on a
    // living object. Removal alone must keep it silent.
    view->removeSelf();
    wait(500);
    EXPECT_EQ(count("switch tabs"), 0);
}

} // namespace
} // namespace tavrin::test
