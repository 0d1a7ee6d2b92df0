/*
 * Drives a tab view by touch on the virtual clock and checks what scrolling sets off: the app bar
 * hiding, pull to refresh, the award box and rows marked as read. A test builds the view with
 * make, draws records with fill, drags, and waits for animations and timers to end before it reads
 * positions or counts recorded events. A drag whose last argument is false keeps the finger down,
 * so that the middle of a gesture can be read.
 */
#include "tests/cards/TabViewFixture.h"

namespace tavrin::test {
namespace {

class TabViewEffectsTest : public TabViewFixture {
protected:
    // One list of 30 stories, scrolled well below its inset.
    void scrolledList() {
        ASSERT_TRUE(make(2));
        fill(1, stories(30));
        // Away from the top, where the bar is forced on screen whatever the drag would do to it.
        tab(1).list->setContentPosition(std::nullopt, -400);
        wait(20);
    }
    double bar() const { return view->appBar()->y(); }
    double h() const { return view->barHeight(); }
    // A slow upward drag of `d` points (not a fling: over 100 ms).
    void slowUp(double d) { drag(150, 400, 150, 400 - d, 12); }
};

// --- the app bar -------------------------------------------------------------

TEST_F(TabViewEffectsTest, TheBarFollowsTheFingerAndSettlesByHowFarItWent) {
    scrolledList();
    // The finger stays down, so the bar is read while it still follows. Released at 0.4 of its
    // height it comes back; the 0.6 of the next drag sends it away.
    drag(150, 400, 150, 400 - 0.4 * h(), 12, false);
    EXPECT_NEAR(bar(), -0.4 * h(), 0.01);
    release(150, 400 - 0.4 * h());
    wait(200);
    EXPECT_DOUBLE_EQ(bar(), view->appBarOrigY());
    slowUp(0.6 * h());
    wait(200);
    EXPECT_DOUBLE_EQ(bar(), -h());
    // Down again: the bar comes back one to one from where the finger turned.
    drag(150, 300, 150, 300 + 0.7 * h(), 12, false);
    // From -h(), a drag of 0.7 h() down gives -0.3 h(), and the release there brings the bar fully
    // back.
    EXPECT_NEAR(bar(), -0.3 * h(), 0.01);
    release(150, 300 + 0.7 * h());
    wait(200);
    EXPECT_DOUBLE_EQ(bar(), view->appBarOrigY());
}

TEST_F(TabViewEffectsTest, AFlingUpHidesTheBarFromAnyPosition) {
    scrolledList();
    drag(150, 400, 150, 360, 4);  // 40 points in about 80 ms
    wait(200);
    EXPECT_DOUBLE_EQ(bar(), -h());
}

TEST_F(TabViewEffectsTest, ATinyTouchBelowTheInsetLeavesTheBarWhereItIs) {
    scrolledList();
    // The bar is hidden first, so that a wrong reaction to the tiny touch would show as its
    // return.
    slowUp(0.6 * h());
    wait(200);
    ASSERT_DOUBLE_EQ(bar(), -h());
    press(150, 300);
    release(150, 303);
    wait(200);
    EXPECT_DOUBLE_EQ(bar(), -h());
}

TEST_F(TabViewEffectsTest, TheBarStaysWhenForcedOnscreenOrHidingIsDisabled) {
    scrolledList();
    // The same 0.8 h() drag is made with hiding off and then on, so only the switch can explain
    // the difference.
    view->disableAppBarHiding(1);
    slowUp(0.8 * h());
    wait(200);
    EXPECT_DOUBLE_EQ(bar(), view->appBarOrigY());
    view->enableAppBarHiding(1);
    slowUp(0.8 * h());
    wait(200);
    EXPECT_DOUBLE_EQ(bar(), -h());
    view->showAppBar(1);
    wait(200);
    EXPECT_DOUBLE_EQ(bar(), view->appBarOrigY());
}

TEST_F(TabViewEffectsTest, NearTheTopTheBarIsForcedBackOnScreen) {
    ASSERT_TRUE(make(1));
    fill(1, stories(30));
    view->appBar()->setY(-h());
    drag(150, 300, 150, 320, 6);
    wait(200);
    EXPECT_DOUBLE_EQ(bar(), view->appBarOrigY());
}

// --- pull to refresh ---------------------------------------------------------------

TEST_F(TabViewEffectsTest, PullWidthStartsAboveHalfTheStatusBar) {
    // Set before make, so that the view is built with it.
    G.STATUS_BAR_OFFSET = 20;
    ASSERT_TRUE(make(1));
    fill(1, stories(30));
    const double SB = G.STATUS_BAR_OFFSET;
    // Half of 20 is 10, and a pull of exactly 10 gives no width yet. At 12 the width is 3.55 * 12
    // = 42.6: it counts the whole pull, not just the 2 points past the start.
    drag(150, 200, 150, 200 + SB / 2, 4, false);
    EXPECT_FALSE(view->appBar()->getOverscrollBoxWidth());
    move(150, 200 + SB / 2 + 2);
    ASSERT_TRUE(view->appBar()->getOverscrollBoxWidth());
    EXPECT_NEAR(*view->appBar()->getOverscrollBoxWidth(), 3.55 * (SB / 2 + 2), 1e-9);
    EXPECT_FALSE(view->pullLabelDisplaying());
    release(150, 200 + SB / 2 + 2);
    wait(500);
    EXPECT_EQ(count("top overscroll"), 0);
}

TEST_F(TabViewEffectsTest, ReleasingAFullPullAsksForARefreshOnce) {
    ASSERT_TRUE(make(1));
    fill(1, stories(30));
    // 120 points is a full pull. The finger is held so that the label and the strip can finish
    // appearing before they are checked.
    drag(150, 150, 150, 150 + 120, 10, false);
    EXPECT_TRUE(view->pullLabelDisplaying());
    wait(80);
    EXPECT_DOUBLE_EQ(view->pullLabel()->alpha(), 1);
    EXPECT_DOUBLE_EQ(view->pullStrip()->yScale(), 1);
    release(150, 270);
    wait(600);
    EXPECT_EQ(count("top overscroll"), 1);
    EXPECT_FALSE(view->pullLabelDisplaying());
    EXPECT_DOUBLE_EQ(view->pullLabel()->alpha(), 0);
}

TEST_F(TabViewEffectsTest, AFullPullBackUnderTheWidthHidesTheLabelAndAsksForNothing) {
    ASSERT_TRUE(make(1));
    fill(1, stories(30));
    drag(150, 150, 150, 270, 10, false);
    ASSERT_TRUE(view->pullLabelDisplaying());
    // Goes back from 120 points to 40: the label follows the present pull, not the longest one
    // reached.
    move(150, 200);
    move(150, 190);
    EXPECT_FALSE(view->pullLabelDisplaying());
    release(150, 190);
    wait(600);
    EXPECT_EQ(count("top overscroll"), 0);
}

TEST_F(TabViewEffectsTest, PullToRefreshConfiguredOffShowsNothing) {
    ASSERT_TRUE(make(1));
    fill(1, stories(30));
    view->configure(1, false, false);
    drag(150, 150, 150, 270, 10);
    wait(600);
    EXPECT_FALSE(view->pullLabelDisplaying());
    EXPECT_DOUBLE_EQ(view->pullLabel()->alpha(), 0);
    EXPECT_EQ(count("top overscroll"), 0);
}

TEST_F(TabViewEffectsTest, ACancelledPullAsksForNoRefresh) {
    ASSERT_TRUE(make(1));
    fill(1, stories(30));
    drag(150, 150, 150, 270, 10, false);
    ASSERT_TRUE(view->pullLabelDisplaying());
    // Ends the touch in place of a release. The pull is as long as the one that asks for a refresh
    // when let go.
    rt->input().touchCancelled();
    wait(600);
    EXPECT_EQ(count("top overscroll"), 0);
    EXPECT_FALSE(view->pullLabelDisplaying());
}

TEST_F(TabViewEffectsTest, BottomOverscrollIsReportedWhenConfiguredAndThereIsMoreThanOneRecord) {
    ASSERT_TRUE(make(2));
    fill(1, stories(3));
    view->configure(1, true, true);
    drag(150, 400, 150, 200, 8);
    wait(600);
    ASSERT_EQ(count("overscroll bottom"), 1);
    EXPECT_EQ(find("overscroll bottom")->value, 1);
    // The same push with one record. The count covers the whole test, so staying at 1 means
    // nothing new came.
    fill(1, stories(1));
    drag(150, 400, 150, 200, 8);
    wait(600);
    EXPECT_EQ(count("overscroll bottom"), 1);
}

// --- the award box ------------------------------------------------------------------

TEST_F(TabViewEffectsTest, TheAwardRisesWithThePushAndSnapsPastItsTrigger) {
    ASSERT_TRUE(make(2));
    fill(1, stories(4));
    view->configureExtraOverscroll(1, 0.475 * H(), 2.75, "fullscreen", "trophy");
    // The box waits at H(), just below the screen, with alpha 0. A push of 100 points raises and
    // shows it but does not extend it.
    auto box = tab(1).award.box;
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->y(), H());
    EXPECT_DOUBLE_EQ(box->alpha(), 0);
    // Pushed up past the end a little: the box rises with the drag.
    drag(150, 400, 150, 300, 10, false);
    EXPECT_LT(box->y(), H());
    EXPECT_DOUBLE_EQ(box->alpha(), 1);
    EXPECT_FALSE(tab(1).award.isExtended);
    release(150, 300);
    wait(200);
    EXPECT_DOUBLE_EQ(box->y(), H());
    EXPECT_DOUBLE_EQ(box->alpha(), 0);
    // Far enough: it snaps under the bar and the screen hears of it 190 ms later.
    press(150, 450);
    // A value of -1 means not snapped yet. Each move is 300 / 14, about 21 points, and the loop
    // stops after the first one that extends the box, so the moment is known to within a frame.
    double snapped = -1;
    for (int i = 1; i <= 14 && snapped < 0; ++i) {
        move(150, 450 - 300.0 * i / 14);
        if (tab(1).award.isExtended) snapped = rt->loop().now() - t0;
    }
    ASSERT_GE(snapped, 0);
    wait(200);
    // Has to hold before the next line, because find returns null when there is no such event.
    ASSERT_EQ(count("show award"), 1);
    EXPECT_NEAR(find("show award")->at - snapped, 190, 17);
    EXPECT_DOUBLE_EQ(box->y(), G.NAV_BAR_EXTENDED_OFFSET + G.STATUS_BAR_OFFSET);
    release(150, 150);
    wait(700);
    EXPECT_DOUBLE_EQ(box->alpha(), 0);
    view->resetBottomOverscroll(1);
    EXPECT_FALSE(tab(1).award.isExtended);
    EXPECT_DOUBLE_EQ(box->y(), H());
}

TEST_F(TabViewEffectsTest, TheTrophyRowShowsTheAwardAtOnce) {
    ASSERT_TRUE(make(1));
    auto list = stories(2);
    // Follows two stories, so it is record 3, and boxes is counted from 1.
    auto trophy = tabview::makeTemplate("special", "bottom trophy");
    list.push_back(trophy);
    fill(1, list);
    view->configureExtraOverscroll(1, 0.475 * H(), 2.75, "fullscreen", "trophy");
    auto trophyBox = tab(1).boxes.at(3);
    ASSERT_TRUE(trophyBox);
    const auto b = trophyBox->contentBounds();
    tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    EXPECT_TRUE(tab(1).award.isExtended);
    wait(200);
    EXPECT_EQ(count("show award"), 1);
    EXPECT_EQ(count("bottom trophy"), 0);
}

// --- mark as read -------------------------------------------------------------------

TEST_F(TabViewEffectsTest, RowsDrawnInTheReadingBandAreReportedOnce) {
    ASSERT_TRUE(make(1));
    auto list = stories(6, 1001, true, 20);
    for (auto& r : list) r->set(bt::enableSaveItemAsRead, true);
    list[0]->set(bt::alreadyRead, true);
    view->setLabel(1, "Home", false, std::nullopt, true);
    fill(1, list);
    wait(510);
    // Row tops are row y + 278 + P: with P = 105 rows 1 and 2 (383, 403) lie in the band
    // (up to H - 150 = 418), row 3 (423) does not; row 1 was read before.
    std::vector<std::string> read;
    for (const auto& e : events)
        if (e.name == "mark as read") read.push_back(e.value.get<std::string>());
    EXPECT_EQ(read, (std::vector<std::string>{"1002"}));
    // The view marks the very record the test holds, and this mark stops a second report when
    // reload draws the row again.
    EXPECT_TRUE(list[1]->is(bt::alreadyRead));
    view->reload(1);
    wait(510);
    EXPECT_EQ(count("mark as read"), 1);
}

TEST_F(TabViewEffectsTest, ACheckArmedForOneRecordSkipsTheOneNowAtItsIndex) {
    ASSERT_TRUE(make(1));
    auto list = stories(3);
    for (auto& r : list) r->set(bt::enableSaveItemAsRead, true);
    view->setLabel(1, "Home", false, std::nullopt, true);
    fill(1, list);
    auto other = stories(3, 5001);
    for (auto& r : other) r->set(bt::enableSaveItemAsRead, true);
    // Swaps the records while the checks for 1001 to 1003 are pending. A check finds another
    // record at its index and reports neither the old one nor the new.
    view->populateData(1, other);  // rows not drawn again
    wait(510);
    EXPECT_EQ(count("mark as read"), 0);
}

TEST_F(TabViewEffectsTest, AfterATouchRowsWhollyInTheBandAreReportedUnlessTheListStillMoves) {
    ASSERT_TRUE(make(1));
    auto list = stories(30, 1001, true, 60);
    view->setLabel(1, "Home", false, std::nullopt, true);
    fill(1, list);
    // The view shares these records, so it sees the flag without another fill.
    for (auto& r : list) r->set(bt::enableSaveItemAsRead, true);  // not at drawing
    wait(510);
    ASSERT_EQ(count("mark as read"), 0);
    const double P0 = tab(1).list->contentPosition();
    drag(150, 300, 150, 290, 12);  // a slow push of 10 points
    wait(760);
    // top = row y + P + 278 must lie in [0, H - 150] with the row and 100 more above the bottom.
    const double P = tab(1).list->contentPosition();
    int expected = 0;
    for (int r = 0; r < 30; ++r) {
        // With H() at 568 the last condition is the tighter one: a top of at most 408, not 418.
        // For P = 95 the first row's top is 373 and counts; the second's is 433 and does not.
        const double top = r * 60 + P + 278;
        if (top >= 0 && top <= H() - 150 && top + 60 + 100 <= H()) ++expected;
    }
    EXPECT_LT(P, P0);
    // Without this, a band with no rows in it would let 0 match 0.
    EXPECT_GT(expected, 0);
    EXPECT_EQ(count("mark as read"), expected);
}

TEST_F(TabViewEffectsTest, AReadCheckGivesUpWhileTheListKeepsGliding) {
    ASSERT_TRUE(make(1));
    auto list = stories(200, 1001, false, 60);
    for (auto& r : list) r->set(bt::enableSaveItemAsRead, true);
    view->setLabel(1, "Home", false, std::nullopt, true);
    view->populateData(1, list);
    view->insertRows(1, list, true, false, 1, false, 1);
    // Records are unread and the log is empty from here, so nothing left from drawing can hide or
    // imitate a report during the glide.
    for (auto& r : list) r->clear(bt::alreadyRead);
    events.clear();
    // A hard flick: the list glides for well over 1.5 s.
    tab(1).list->setMaxVelocity(20);
    tab(1).list->setFriction(0.995);
    drag(150, 500, 150, 100, 3);
    wait(1600);
    EXPECT_EQ(count("mark as read"), 0);
}

} // namespace
} // namespace tavrin::test
