// The article view's strip and gestures: paging, the ends, the thresholds,
// pull down to close, the back key, the exit to suggested topics, rotation.
#include "tests/screens/article/ArticleFixture.h"

#include "core/Proposed.h"
#include "core/ScreenSwitch.h"

#include <set>

namespace tavrin::test {
namespace {

using Pager = ArticleFixture;

// Copies just the keys into a std::set, so the tests can compare the live indexes by exact
// equality: a missing neighbour and a leftover page both fail the check.
std::set<int> livePages(Scene2* v) {
    std::set<int> out;
    for (auto& [i, p] : v->pages()) out.insert(i);
    return out;
}

// Hits without an action read as an empty string and are not counted. The action text has to match
// in full.
int swipeEvents(const tav::analytics::Analytics& a) {
    int n = 0;
    for (auto& h : a.hits())
        if (h.value("action", "") == "screen2 article swipe right") ++n;
    return n;
}

TEST_F(Pager, PagingKeepsAtMostThreeLivePagesBothWays) {
    // Indexes count from 1 and the strip rests at -(index - 1) * W. Story 3 therefore sits at -2 *
    // W, with 2 and 4 live on either side.
    open(makeList(10), 3);
    auto* v = view();
    EXPECT_EQ(livePages(v), (std::set<int>{2, 3, 4}));
    EXPECT_DOUBLE_EQ(v->strip()->x(), -2 * W());
    // Kept so that the pointer can be compared after the swipe: a page rebuilt at index 4 would
    // match by index but not by address.
    Scene2::Page* four = v->page(4);
    std::size_t most = 0;
    swipe(-W() / 2);
    EXPECT_EQ(v->currentIndex(), 4);
    EXPECT_EQ(v->page(4), four);  // already live: not built again
    for (int i = 0; i < 30; ++i) {
        // Sampled before each 10 ms step over 300 ms, because a fourth page that lived only during
        // the movement would no longer show in the final set.
        most = std::max(most, v->pages().size());
        advance(10);
    }
    EXPECT_LE(most, 3u);
    EXPECT_EQ(livePages(v), (std::set<int>{3, 4, 5}));
    EXPECT_DOUBLE_EQ(v->strip()->x(), -3 * W());
    EXPECT_DOUBLE_EQ(v->lastX(), -3 * W());

    swipe(W() / 2);
    advance(300);
    EXPECT_EQ(v->currentIndex(), 3);
    EXPECT_EQ(livePages(v), (std::set<int>{2, 3, 4}));
    EXPECT_EQ(swipeEvents(analytics), 2);  // one name for both directions

    // The tap leaves the article for the home screen, which is handed the story the reader ended
    // on. Paging went 3, 4, 3, so clusterOffset is 3.
    tap(28, 27 + G.STATUS_BAR_OFFSET);
    advance(1000);
    auto back = visits(scenes::kScene1);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].params.value("clusterOffset", 0), 3);
}

TEST_F(Pager, TheSwitchMovesTheStripIn180MsAndSettlesAt200) {
    open(makeList(5), 2);
    auto* v = view();
    const double start = v->strip()->x();
    // The touch is driven step by step, without swipe(), so the clock can be stopped inside the
    // switch. Six moves of 30 add up to 180 units, well past the 64 that a 320 wide screen asks
    // for.
    input.touchBegan(W() - 20, 300);
    for (int i = 1; i <= 6; ++i) {
        advance(16);
        input.touchMoved(W() - 20 - 30.0 * i, 300);
    }
    input.touchEnded(W() - 200, 300);
    EXPECT_TRUE(v->switchUnderWay());
    // Half of the 180 ms: the strip has left its start but not yet reached -2 * W. The next step
    // stops at 190 ms, when the movement is over but the switch still counts as under way, and the
    // last one at 205 ms, just past the settling point.
    advance(90);
    EXPECT_LT(v->strip()->x(), start);
    EXPECT_GT(v->strip()->x(), -2 * W());
    advance(100);
    EXPECT_TRUE(v->switchUnderWay());
    advance(15);
    EXPECT_FALSE(v->switchUnderWay());
    EXPECT_DOUBLE_EQ(v->strip()->x(), -2 * W());
}

TEST_F(Pager, DragThresholdIsOneFifthOfTheWidthExclusive) {
    struct Case {
        double dx;
        int index;
    };
    // With W at 320 the bound is 64: a drag of 64 either way stays on story 2, while -65 goes on
    // to 3 and 65 goes back to 1. The strip then rests at -640 or 0.
    for (const auto& c : {Case{-0.2 * W(), 2}, Case{-0.2 * W() - 1, 3}, Case{0.2 * W(), 2}, Case{0.2 * W() + 1, 1}}) {
        SCOPED_TRACE(c.dx);
        // Each case opens the list again, so the starting index and hasPaged() owe nothing to the
        // case before.
        open(makeList(5), 2);
        auto* v = view();
        swipe(c.dx);
        advance(400);
        EXPECT_EQ(v->currentIndex(), c.index);
        EXPECT_DOUBLE_EQ(v->strip()->x(), -(c.index - 1) * W());
        EXPECT_EQ(v->hasPaged(), c.index != 2);
    }
}

TEST_F(Pager, SidewaysDragBeforeTheArrivalTimerMovesNothing) {
    open(makeList(5), 2, scenes::kScene1, {}, scenes::kScene2, 500);
    auto* v = view();
    EXPECT_FALSE(v->stripFollowsDrags());
    input.touchBegan(W() - 20, 300);
    advance(16);
    input.touchMoved(W() - 120, 300);
    EXPECT_DOUBLE_EQ(v->strip()->x(), -W());
    // The finger has now gone 200 units, far beyond the paging distance. Only the strip not
    // following drags yet keeps story 2 in place, and the wait after the release shows that the
    // drag is not applied late either.
    input.touchMoved(W() - 220, 300);
    input.touchEnded(W() - 220, 300);
    advance(400);
    EXPECT_EQ(v->currentIndex(), 2);
    EXPECT_DOUBLE_EQ(v->strip()->x(), -W());
}

TEST_F(Pager, AOneStoryListGlowsAtBothEndsAndSnapsBack) {
    open(makeList(1), 1);
    auto* v = view();
    EXPECT_EQ(livePages(v), (std::set<int>{1}));
    for (double dx : {120.0, -120.0}) {
        SCOPED_TRACE(dx);
        // A drag to the right uncovers the left end and a drag to the left the right end, so the
        // glow checked is the one on the side the finger moves away from.
        auto* glow = dx > 0 ? v->leftGlow() : v->rightGlow();
        const double rest = glow->disc()->alpha();
        // The touch starts 40 units from the edge it moves away from, which leaves room on the
        // screen for all 120 units. That is more than a fifth of the width, so it is the lack of a
        // neighbour that brings the strip back, not a drag that was too short.
        input.touchBegan(dx > 0 ? 40 : W() - 40, 300);
        for (int i = 1; i <= 6; ++i) {
            advance(16);
            input.touchMoved((dx > 0 ? 40 : W() - 40) + dx * i / 6, 300);
        }
        EXPECT_GT(glow->disc()->alpha(), rest);
        // A sideways drag locks the page's vertical scrolling. The snap back has to release the
        // lock, or the story could not be scrolled afterwards.
        EXPECT_TRUE(v->page(1)->view->isLocked(tav::ui::Axis::Y));
        advance(16);
        input.touchEnded((dx > 0 ? 40 : W() - 40) + dx, 300);
        advance(1000);
        EXPECT_EQ(v->currentIndex(), 1);
        EXPECT_DOUBLE_EQ(v->strip()->x(), 0);
        EXPECT_FALSE(v->page(1)->view->isLocked(tav::ui::Axis::Y));
    }
}

TEST_F(Pager, DirectionIsFixedPastTwoUnitsWithATieVertical) {
    open(makeList(3), 2);
    auto* p = view()->page(2);
    input.touchBegan(100, 300);
    // Two units on both axes still decide nothing. The next move is 3 right and 3 up, a tie beyond
    // the bound, and ties go to vertical.
    input.touchMoved(102, 302);
    EXPECT_EQ(p->trackDirection, "undefined");
    input.touchMoved(103, 297);
    EXPECT_EQ(p->trackDirection, "vertical");
    input.touchEnded(103, 297);
    // A new touch decides afresh: 4 across against 2 down gives horizontal, although the last
    // touch on this same page ended as vertical.
    input.touchBegan(100, 300);
    input.touchMoved(104, 302);
    EXPECT_EQ(p->trackDirection, "horizontal");
    input.touchEnded(104, 302);
}

TEST_F(Pager, PullDownScalesTheCloseIconAndHoldsAt100) {
    open(makeList(2), 1);
    auto* v = view();
    // y is how far the finger is below its start, scale the expected size of the close icon, and
    // release whether letting go at that point would close the view.
    struct Step {
        double y, scale;
        bool release;
    };
    input.touchBegan(W() / 2, 150);
    // The rows sit on the steps of the scale: 1 at 4, 1.2 at 5, 1.3 at 16.5 and 1.4 from 33 on.
    // The icon becomes active only beyond 50, so 50 and 51 differ in release alone.
    for (const auto& s : {Step{4, 1, false}, Step{5, 1.2, false}, Step{16.5, 1.3, false}, Step{33, 1.4, false},
                          Step{50, 1.4, false}, Step{51, 1.4, true}, Step{100, 1.4, true}, Step{160, 1.4, true}}) {
        SCOPED_TRACE(s.y);
        advance(16);
        input.touchMoved(W() / 2, 150 + s.y);
        const double y = v->page(1)->view->getContentPosition().y;
        EXPECT_DOUBLE_EQ(y, std::min(s.y, 100.0));
        EXPECT_DOUBLE_EQ(v->closeIcon()->xScale(), s.scale);
        EXPECT_EQ(v->closeIcon()->targetActive(), s.release);
        // The fade follows the page's held position, not the finger. At 100 the overlay is down to
        // 1 - 0.55 = 0.45, and it is still 0.45 with the finger at 160.
        EXPECT_NEAR(v->backdropOverlay()->alpha(), std::max(0.0, 1 - y * 0.0055), 1e-9);
    }
    advance(200);
    EXPECT_DOUBLE_EQ(v->menuIcon()->alpha(), 0);
    input.touchEnded(W() / 2, 310);
    // Checked with no time passing since the release: the icon is reset at once, not when the exit
    // has finished.
    EXPECT_DOUBLE_EQ(v->closeIcon()->xScale(), 1);
    EXPECT_FALSE(v->closeIcon()->targetActive());
    advance(1000);
    EXPECT_EQ(screens->currentScreen(), scenes::kScene1);
}

TEST_F(Pager, APullOfExactly50DoesNotClose) {
    open(makeList(2), 1);
    auto* v = view();
    // The bound itself does not close, and the menu icon, which fades out during a long pull, must
    // be fully back. One unit more closes the view.
    pull(50);
    advance(1000);
    EXPECT_EQ(screens->currentScreen(), scenes::kScene2);
    EXPECT_DOUBLE_EQ(v->menuIcon()->alpha(), 1);
    pull(51);
    advance(1000);
    EXPECT_EQ(screens->currentScreen(), scenes::kScene1);
}

TEST_F(Pager, BackKeyClosesOnceAndLocksOutFor500Ms) {
    open(makeList(2), 1);
    auto* v = view();
    EXPECT_TRUE(runtime().backKey());
    EXPECT_EQ(v->backKeyState(), 0);
    // The second press is still consumed but must not start another exit, hence the single visit
    // to the home screen. The state is 0 while locked out and 1 again once the time has passed.
    EXPECT_TRUE(runtime().backKey());
    advance(1000);
    EXPECT_EQ(visits(scenes::kScene1).size(), 1u);
    EXPECT_EQ(v->backKeyState(), 1);
    EXPECT_FALSE(runtime().backKey());  // no longer listening once hidden
}

TEST_F(Pager, BackKeyClosesAnOpenMenuFirst) {
    open(makeList(2), 1);
    auto* v = view();
    v->openArticleMenu();
    ASSERT_NE(v->articleMenu(), nullptr);
    EXPECT_TRUE(v->pullDownMenuActive());
    runtime().backKey();
    EXPECT_EQ(v->articleMenu(), nullptr);
    EXPECT_FALSE(v->pullDownMenuActive());
    // Closing the menu uses up the press without starting the lockout, so the next press could
    // close the view straight away.
    EXPECT_EQ(v->backKeyState(), 1);
    advance(1000);
    EXPECT_EQ(screens->currentScreen(), scenes::kScene2);
}

// The suggestions appear on the way out only when four things hold: a logged in account, pending
// topics, a suggestions screen to go to, and home as the destination. The first test has all four,
// and each of the others takes one away while topics stay pending.
class ProposedExit : public ArticleFixture {
protected:
    void arrange(const std::string& account, bool registered) {
        G.USER_LOGGED_IN = account;
        tavrinutils::updateProposed(Json::array({"Sailing", "Ferries"}));
        if (registered) standIn(scenes::kScene10Proposed);
    }
};

TEST_F(ProposedExit, ARegisteredUserWithPendingTopicsSeesThemOnTheWayHome) {
    arrange("user logged in", true);
    open(makeList(2), 1);
    tap(28, 27 + G.STATUS_BAR_OFFSET);
    advance(1000);
    EXPECT_EQ(screens->currentScreen(), scenes::kScene10Proposed);
    auto shown = visits(scenes::kScene10Proposed, "create");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].params.value("previousScene", ""), "scene2 exit");
}

TEST_F(ProposedExit, AGuestGoesStraightBack) {
    arrange("guest", true);
    open(makeList(2), 1);
    tap(28, 27 + G.STATUS_BAR_OFFSET);
    advance(1000);
    EXPECT_EQ(screens->currentScreen(), scenes::kScene1);
}

TEST_F(ProposedExit, WithoutTheSuggestionsScreenTheExitGoesBackAndKeepsThemPending) {
    arrange("user logged in", false);
    open(makeList(2), 1);
    tap(28, 27 + G.STATUS_BAR_OFFSET);
    advance(1000);
    EXPECT_EQ(screens->currentScreen(), scenes::kScene1);
    EXPECT_EQ(tavrinutils::proposedPending().size(), 2u);
}

TEST_F(ProposedExit, NotGoingHomeNeverShowsThem) {
    arrange("user logged in", true);
    // The third argument is the screen the exit returns to. Account, topics and the registered
    // screen are as in the first test, so the destination alone makes the difference.
    open(makeList(2), 1, scenes::kScene3Search);
    tap(28, 27 + G.STATUS_BAR_OFFSET);
    advance(1000);
    EXPECT_EQ(screens->currentScreen(), scenes::kScene3Search);
}

TEST_F(Pager, RotationRebuildsThePageAndScalesItsOffset) {
    auto list = makeList(3);
    (*list[1])["summary"] = std::string(290, 'b') + " end";
    open(list, 2);
    auto* v = view();
    auto* p = v->page(2);
    p->view->setContentPosition(std::nullopt, -40);
    runtime().rotate("landscapeLeft");
    EXPECT_FALSE(v->switchingEnabled());
    EXPECT_DOUBLE_EQ(W(), 568);
    // The page is fetched again because the rotation builds a new one. Do not use p beyond this
    // point.
    auto* q = v->page(2);
    ASSERT_NE(q, nullptr);
    // Only the current page is rebuilt at once. The neighbours, the visible chrome and paging come
    // back within the following 800 ms.
    EXPECT_EQ(livePages(v), (std::set<int>{2}));
    // The scroll offset is scaled by 320 / 568, so -40 becomes about -22.5.
    EXPECT_NEAR(q->view->getContentPosition().y, -40 * 320.0 / 568.0, 1e-9);
    EXPECT_DOUBLE_EQ(v->strip()->x(), -568);
    EXPECT_DOUBLE_EQ(v->chrome()->alpha(), 0);
    advance(800);
    EXPECT_DOUBLE_EQ(v->chrome()->alpha(), 1);
    EXPECT_TRUE(v->switchingEnabled());
    EXPECT_EQ(livePages(v), (std::set<int>{1, 2, 3}));
    EXPECT_NE(v->shareButton(), nullptr);
    runtime().rotate("portrait");
    EXPECT_NEAR(v->page(2)->view->getContentPosition().y, -40 * 320.0 / 568.0 * 320.0 / 568.0, 1e-9);
}

} // namespace
} // namespace tavrin::test

namespace tavrin::test {
namespace {

TEST_F(Pager, TheOpenersCaptureShowsBehindAPullAndHidesForASidewaysDrag) {
    auto list = makeList(3);
    // Has to run before open(): it makes the capture that the view then takes as its backdrop, the
    // very same object and not a copy.
    ASSERT_TRUE(prepareScreen2Switch(*list[0]).has_value());
    ASSERT_NE(G.pixellatedBackgroundRect, nullptr);
    open(list, 1);
    auto* v = view();
    ASSERT_EQ(v->backdrop(), G.pixellatedBackgroundRect.get());
    EXPECT_DOUBLE_EQ(v->backdrop()->width(), W());
    EXPECT_FALSE(v->backdrop()->visible());
    // The second argument keeps the finger down, so the backdrop can be checked in mid-pull; the
    // test ends the touch itself. At 30 units the release does not close the view.
    pull(30, false);
    EXPECT_TRUE(v->backdrop()->visible());
    EXPECT_TRUE(v->backdropOverlay()->visible());
    input.touchEnded(W() / 2, 230);
    advance(500);
    // 60 units are below the paging distance of 64, so the backdrop is hidden by the sideways drag
    // itself and not by a change of story.
    swipe(-60);
    EXPECT_FALSE(v->backdrop()->visible());
    EXPECT_FALSE(v->backdropOverlay()->visible());
}

TEST_F(Pager, AClosedOverlayBringsTheShareButtonBack350MsLater) {
    open(makeList(2), 1);
    auto* v = view();
    v->shareButtonController("destroy");
    advance(300);
    // The button must be seen to be gone first, otherwise the last checks would pass on the old
    // one. The two later looks, at 340 and 360 ms, close in on the 350 ms delay.
    ASSERT_EQ(v->shareButton(), nullptr);
    v->overlayClosed("scene23-dialogbox", {});
    advance(340);
    EXPECT_EQ(v->shareButton(), nullptr);
    advance(20);
    EXPECT_NE(v->shareButton(), nullptr);
    EXPECT_TRUE(v->shareButtonActive());
}

} // namespace
} // namespace tavrin::test

namespace tavrin::test {
namespace {

TEST_F(Pager, ARotationWhileAwayLaysTheViewOutAgainOnReturn) {
    auto list = makeList(3);
    (*list[1])["why"] = "Shipping";
    open(list, 2);
    auto* v = view();
    v->showWhyThis();
    advance(50);
    ASSERT_EQ(screens->currentScreen(), scenes::kScene12AddSubjects);
    runtime().rotate("landscapeLeft");
    EXPECT_DOUBLE_EQ(v->constants().W, 320);  // not listening while away
    tavrinutils::updateOrientationTime();     // as the screen on show records it
    recorder(scenes::kScene12AddSubjects)->goBack(tav::screens::Params(Json{{"forceNoAnimation", true}}));
    advance(1000);
    EXPECT_EQ(screens->currentScreen(), scenes::kScene2);
    EXPECT_DOUBLE_EQ(v->constants().W, 568);
    // Story 2 rests one screen width to the left, now measured with the landscape width, so the
    // index survives while the position is worked out anew.
    EXPECT_DOUBLE_EQ(v->strip()->x(), -568);
    EXPECT_EQ(v->currentIndex(), 2);
    EXPECT_TRUE(v->switchingEnabled());
}

} // namespace
} // namespace tavrin::test

namespace tavrin::test {
namespace {

TEST_F(Pager, TheSwipeClassifierSwitchesPastAQuarterOfTheWidthEvenAfterAVerticalStart) {
    ASSERT_DOUBLE_EQ(G.SWIPE_LEFT_RIGHT_TRIGGER, 0.25 * W());
    // A quarter of 320 is 80: a move of -80 stays on story 2 and -81 goes to 3. Staying at 80 also
    // shows that the shorter bound of 64 for sideways drags plays no part after a vertical start.
    for (const auto& [dx, index] : {std::pair{-0.25 * W(), 2}, std::pair{-0.25 * W() - 1, 3}}) {
        SCOPED_TRACE(dx);
        open(makeList(4), 2);
        auto* v = view();
        input.touchBegan(W() - 20, 300);
        advance(16);
        input.touchMoved(W() - 20, 312);  // fixes "vertical": the strip never follows
        ASSERT_EQ(v->page(2)->trackDirection, "vertical");
        advance(16);
        input.touchMoved(W() - 20 + dx, 312);
        advance(16);
        input.touchEnded(W() - 20 + dx, 312);
        advance(400);
        EXPECT_EQ(v->currentIndex(), index);
    }
}

} // namespace
} // namespace tavrin::test
