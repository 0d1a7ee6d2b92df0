/*
 * Scrolls a 320 by 480 view over taller content with simulated drags and checks the content's
 * position and the events its listener gets. A drag moves the content with the finger, a release
 * can start a glide, and the loop's frames then carry the glide or the spring back from an end.
 * Positions run downwards from 0 at the top to a negative end at the bottom. The listener may set
 * the position or hand a touch over in the middle of a drag, so many tests check what the next
 * move starts from.
 */
#include "platform/ui/ScrollView.h"

#include "UiFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace tav;
using namespace tav::ui;

namespace {

struct ScrollFixture : uitest::UiFixture {
    std::vector<std::string> events;  // phases and "limit:<name>"
    ScrollViewPtr view;

    // Width and height are overwritten whatever o says. With the default content the resting range
    // runs from 0 down to 480 - 2000 = -1520.
    ScrollViewPtr make(ScrollViewOptions o = {}, double contentW = 320, double contentH = 2000) {
        o.width = 320, o.height = 480;
        // A test that brings its own listener gets nothing in events unless it fills the list
        // itself.
        if (!o.listener)
            o.listener = [this](const ScrollEvent& e) {
                // An event about an end has an empty phase and names the end in limitReached.
                events.push_back(e.phase.empty() ? "limit:" + e.limitReached : e.phase);
            };
        view = ScrollView::create(screen(), o);
        auto body = std::make_shared<Rect>(contentW, contentH);
        view->insert(body);
        return view;
    }
    double y() const { return view->getContentPosition().y; }
    int count(const std::string& name) const { return static_cast<int>(std::count(events.begin(), events.end(), name)); }
};

} // namespace

TEST_F(ScrollFixture, DragAppliesTheMoveBeforeTheListenerSeesIt) {
    std::vector<double> seen;
    ScrollViewOptions o;
    o.listener = [&](const ScrollEvent& e) {
        if (e.phase == "moved") seen.push_back(view->getContentPosition().y);
    };
    make(o);
    EXPECT_EQ(view->getContentPosition().x, 0);
    EXPECT_EQ(y(), 0);  // at rest
    // Four steps of 25 points without a release, so the view is still tracking afterwards. The
    // listener must already see -25 at the first move, not 0.
    drag(160, 400, 160, 300, 4, false);
    EXPECT_EQ(seen, (std::vector<double>{-25, -50, -75, -100}));
    EXPECT_TRUE(view->isTracking());
}

TEST_F(ScrollFixture, FlingGlidesWithFrictionWithoutMadeUpMovedPhases) {
    ScrollViewOptions o;
    o.friction = 0.9;
    // High enough that the cap does not interfere with the speed measured here.
    o.maxVelocity = 10;
    make(o);
    drag(160, 400, 160, 300, 5);
    ASSERT_TRUE(view->isGliding());
    const double v0 = view->velocity().y;
    EXPECT_LT(v0, -0.5);
    events.clear();

    std::vector<double> ys{y()};
    for (int i = 0; i < 6; ++i) {
        frames(1);
        ys.push_back(y());
    }
    // Velocity is in points per millisecond. The first frame still runs at the full release speed;
    // friction shortens the step from the second frame on.
    EXPECT_NEAR(ys[1] - ys[0], v0 * Loop::kFrameMs, 1e-6);
    for (std::size_t i = 2; i < ys.size(); ++i)
        EXPECT_NEAR((ys[i] - ys[i - 1]) / (ys[i - 1] - ys[i - 2]), 0.9, 1e-9) << i;

    loop.advance(3000);
    EXPECT_FALSE(view->isGliding());
    const double rest = y();
    frames(10);
    EXPECT_EQ(y(), rest);
    EXPECT_TRUE(events.empty());  // no phases (and no limit: it stopped short of the end)
}

TEST_F(ScrollFixture, FlingSpeedIsCappedAtMaxVelocity) {
    ScrollViewOptions o;
    o.maxVelocity = 1.5;
    make(o);
    input.touchBegan(160, 450);
    frames(1);
    // 400 points in about 16.7 ms is 24 points per millisecond. Capped at 1.5, a frame moves the
    // content by 25 points.
    input.touchMoved(160, 50);  // 400 points in one frame
    frames(1);
    input.touchEnded(160, 50);
    EXPECT_DOUBLE_EQ(view->velocity().y, -1.5);
    const double before = y();
    frames(1);
    EXPECT_NEAR(y() - before, -1.5 * Loop::kFrameMs, 1e-6);
}

struct EndCase {
    bool bounce;
    bool top;  // else the bottom
};

class ScrollEnds : public ScrollFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ScrollEnds, PullPastAnEndBouncesOrHolds) {
    const EndCase c = GetParam();
    ScrollViewOptions o;
    o.bounce = c.bounce;
    make(o);
    const double end = c.top ? 0 : 480 - 2000;
    // Starts exactly at the end under test, so the whole pull goes past it. No value for x leaves
    // x as it is.
    view->setContentPosition(std::nullopt, end);
    // Named after the way the content is pulled, not after the end: at the top the finger drags it
    // down.
    const std::string limit = c.top ? "limit:down" : "limit:up";
    const double pull = c.top ? 100 : -100;

    drag(160, 240, 160, 240 + pull, 5, false);
    // With bounce the content follows the finger in full, to 100 at the top or -1620 at the
    // bottom.
    EXPECT_DOUBLE_EQ(y(), c.bounce ? end + pull : end);
    // Without bounce the drag that reaches the end reports it once; with
    // bounce nothing is said until the release.
    EXPECT_EQ(count(limit), c.bounce ? 0 : 1);

    loop.advance(200);  // rest: no fling
    input.touchEnded(160, 240 + pull);
    EXPECT_EQ(count(limit), 1);
    // With bounce the release comes first and the limit after it; without, the limit was reported
    // during the drag and "ended" is last.
    EXPECT_EQ(events.back(), c.bounce ? limit : "ended");

    // Two frames beyond the spring's own time, so that it has surely finished.
    loop.advance(kBounceBackTime + 2 * Loop::kFrameMs);
    EXPECT_DOUBLE_EQ(y(), end);
    EXPECT_EQ(count(limit), 1);
    EXPECT_EQ(count("limit:down") + count("limit:up"), 1);
}

INSTANTIATE_TEST_SUITE_P(BothEnds, ScrollEnds,
                         ::testing::Values(EndCase{true, true}, EndCase{true, false}, EndCase{false, true},
                                           EndCase{false, false}),
                         [](const auto& info) {
                             return std::string(info.param.bounce ? "Bounce" : "NoBounce") +
                                    (info.param.top ? "Top" : "Bottom");
                         });

TEST_F(ScrollFixture, NoBounceDragReportsEachArrivalAtTheEndOnce) {
    ScrollViewOptions o;
    o.bounce = false;
    make(o);
    input.touchBegan(160, 200);
    input.touchMoved(160, 220);  // at the top already: held, "down"
    input.touchMoved(160, 260);  // still held: nothing new
    EXPECT_EQ(count("limit:down"), 1);
    // The 60 points pulled against the end are not stored up: moving back from 260 to 150 takes
    // effect at once and gives -110.
    input.touchMoved(160, 150);  // leaves the end...
    EXPECT_DOUBLE_EQ(y(), -110);
    // 150 points back from -110 would be 40, so the content is held at 0 and the new arrival is
    // reported.
    input.touchMoved(160, 300);  // ...and comes back
    EXPECT_EQ(y(), 0);
    EXPECT_EQ(count("limit:down"), 2);
    EXPECT_EQ(count("limit:up"), 0);
}

TEST_F(ScrollFixture, GlideIntoTheEndOfANoBounceViewStopsThereAndReportsIt) {
    ScrollViewOptions o;
    o.bounce = false;
    o.friction = 0.99;
    o.maxVelocity = 5;
    make(o);
    view->setContentPosition(std::nullopt, -1400);  // 120 from the bottom end
    // The drag itself gets to -1500, which leaves 20 points for the glide before the end at -1520.
    drag(160, 400, 160, 300, 3);
    EXPECT_TRUE(view->isGliding());
    loop.advance(1000);
    EXPECT_FALSE(view->isGliding());
    EXPECT_DOUBLE_EQ(y(), 480 - 2000);
    EXPECT_EQ(count("limit:up"), 1);
    // The three steps of the drag; the glide adds none.
    EXPECT_EQ(count("moved"), 3);
}

TEST_F(ScrollFixture, PositionSetInTheListenerWinsAndTheNextMoveContinuesFromIt) {
    ScrollViewOptions o;
    o.listener = [&](const ScrollEvent& e) {
        // The owner holds a pull at 50, past the resting range.
        if (e.phase == "moved" && view->getContentPosition().y > 50) view->setContentPosition(std::nullopt, 50);
    };
    make(o);
    input.touchBegan(160, 100);
    input.touchMoved(160, 130);
    EXPECT_DOUBLE_EQ(y(), 30);
    // 70 points on from 30 would be 100, past the 50 at which the listener steps in.
    input.touchMoved(160, 200);
    EXPECT_DOUBLE_EQ(y(), 50);  // not clamped back to 0
    input.touchMoved(160, 190);
    EXPECT_DOUBLE_EQ(y(), 40);  // from 50, not from 90
}

TEST_F(ScrollFixture, NoBounceViewDoesNotJumpFromAPositionSetPastItsEnd) {
    ScrollViewOptions o;
    o.bounce = false;
    o.listener = [&](const ScrollEvent& e) {
        if (e.phase == "began") view->setContentPosition(std::nullopt, 30);
    };
    make(o);
    input.touchBegan(160, 100);
    // This move pushes further out, so it has no effect. The next one goes back inwards by 10 and
    // is followed, although 20 is still past the end.
    input.touchMoved(160, 110);
    EXPECT_DOUBLE_EQ(y(), 30);  // held where it was, not snapped to 0
    input.touchMoved(160, 100);
    EXPECT_DOUBLE_EQ(y(), 20);
}

TEST_F(ScrollFixture, LockStopsUserScrollingOnly) {
    make();
    view->setLocked(true);
    // The listener still hears each phase of a locked drag, so an owner can react to the gesture;
    // only the content stays, and no glide follows.
    drag(160, 400, 160, 100, 3);
    EXPECT_EQ(y(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "moved", "moved", "ended"}));
    EXPECT_FALSE(view->isGliding());
    // The lock holds back the finger, not the code: setting a position and scrolling to one both
    // still work.
    view->setContentPosition(std::nullopt, -120);
    EXPECT_EQ(y(), -120);
    view->scrollToPosition(std::nullopt, -300, 100);
    loop.advance(200);
    EXPECT_EQ(y(), -300);

    view->setLocked(false);
    drag(160, 400, 160, 350, 2, false);
    EXPECT_EQ(y(), -350);
}

TEST_F(ScrollFixture, AxisLocksAreIndependent) {
    make({}, 1000, 2000);
    view->setLocked(Axis::Y, true);
    // 100 points on both axes at once; only the free one follows.
    drag(300, 400, 200, 300, 2, false);
    EXPECT_EQ(view->getContentPosition().x, -100);
    EXPECT_EQ(y(), 0);
    input.touchEnded(200, 300);

    auto h = ScrollView::create(screen(), [] {
        ScrollViewOptions o;
        o.width = 320, o.height = 480, o.verticalScrollDisabled = true;
        return o;
    }());
    // Disabling an axis through the options shows up here and leaves the other axis unlocked.
    EXPECT_TRUE(h->scrollDisabled(Axis::Y));
    EXPECT_FALSE(h->isLocked(Axis::X));
}

TEST_F(ScrollFixture, ScrollToRunsOverItsTimeAndStopsAGlide) {
    make();
    int done = 0;
    const double t = 20 * Loop::kFrameMs;
    // 20 frames with linear easing, so half the frames give exactly half the way. The callback
    // must run once, at the end, and not again in later frames.
    view->scrollToPosition(std::nullopt, -300, t, anim::Easing::Linear, [&] { done++; });
    frames(10);
    EXPECT_NEAR(y(), -150, 1e-6);
    EXPECT_EQ(done, 0);
    frames(10);
    EXPECT_DOUBLE_EQ(y(), -300);
    EXPECT_EQ(done, 1);
    frames(5);
    EXPECT_EQ(done, 1);

    drag(160, 400, 160, 300, 3);
    ASSERT_TRUE(view->isGliding());
    // Takes the place of the running glide, which would otherwise carry the content on from -200
    // in the frames below.
    view->scrollToPosition(std::nullopt, -200, 0);
    EXPECT_DOUBLE_EQ(y(), -200);  // time 0: at once
    frames(5);
    EXPECT_DOUBLE_EQ(y(), -200);
    EXPECT_FALSE(view->isGliding());
}

TEST_F(ScrollFixture, ScrollToWithoutATimeTakesTheDefaultTime) {
    make();
    view->scrollToPosition(std::nullopt, -200);
    // The easing is left to the default, so half way through only the bounds can be checked.
    loop.advance(kDefaultScrollTime / 2);
    EXPECT_GT(y(), -200);
    EXPECT_LT(y(), 0);
    loop.advance(kDefaultScrollTime / 2 + Loop::kFrameMs);
    EXPECT_DOUBLE_EQ(y(), -200);
}

TEST_F(ScrollFixture, TakeFocusFromAChildContinuesFromTheFingersPoint) {
    make();
    std::vector<std::string> child;
    int taps = 0;
    auto button = Rect::create(nullptr, 50, 250, 100, 100);
    view->insert(button);
    button->addTouchListener([&](const TouchEvent& e) {
        child.push_back(phaseName(e.phase));
        // The button keeps the touch from the start, so the view hears nothing of it until
        // takeFocus is called.
        if (e.phase == TouchPhase::Began) input.setFocus(button.get(), e.id);
        // The owner's own threshold decides when the drag is a scroll.
        if (e.phase == TouchPhase::Moved && std::fabs(e.y - e.yStart) > 5) view->takeFocus(e);
        return true;
    });
    button->addTapListener([&](const TouchEvent&) { return ++taps, true; });

    input.touchBegan(100, 300);
    input.touchMoved(100, 297);  // under the threshold: stays with the button
    EXPECT_TRUE(events.empty());
    input.touchEnded(100, 297);
    EXPECT_EQ(taps, 1);  // a tap still taps
    EXPECT_EQ(y(), 0);

    child.clear();
    input.touchBegan(100, 300);
    // 8 points are past the threshold. The button is cancelled and the view gets a "began" of its
    // own, at the finger's present place, so the next move from 292 to 252 scrolls by exactly 40.
    input.touchMoved(100, 292);
    EXPECT_EQ(child, (std::vector<std::string>{"began", "moved", "cancelled"}));
    EXPECT_EQ(events, (std::vector<std::string>{"began"}));
    EXPECT_EQ(y(), 0);  // no jump by the 8 points moved before the hand-over
    input.touchMoved(100, 252);
    EXPECT_DOUBLE_EQ(y(), -40);
    // A rest before the release, so that no fling follows.
    loop.advance(200);
    input.touchEnded(100, 252);
    EXPECT_EQ(events.back(), "ended");
    EXPECT_EQ(child.size(), 3u);  // nothing after the hand-over
    EXPECT_EQ(taps, 1);
}

TEST_F(ScrollFixture, TakeFocusFromANodeOutsideTheView) {
    ScrollViewOptions o;
    o.y = 240;
    o.height = 240;
    o.listener = [&](const ScrollEvent& e) { events.push_back(e.phase); };
    // Built without make, which would force the height to 480 and cover the panel.
    view = ScrollView::create(screen(), o);
    view->setHeight(240);
    view->insert(std::make_shared<Rect>(320, 2000));
    auto panel = Rect::create(screen(), 0, 0, 320, 200);
    panel->addTouchListener([&](const TouchEvent& e) {
        if (e.phase == TouchPhase::Began) input.setFocus(panel.get(), e.id);
        if (e.phase == TouchPhase::Moved) view->takeFocus(e);
        return true;
    });
    input.touchBegan(100, 150);
    input.touchMoved(100, 140);
    EXPECT_EQ(input.focus(), view.get());
    // The finger is above the view now, which starts at y 240, but the focus keeps the moves
    // coming: 140 to 60 gives -80.
    input.touchMoved(100, 60);
    EXPECT_DOUBLE_EQ(y(), -80);
    input.touchEnded(100, 60);
    EXPECT_EQ(events.front(), "began");
    EXPECT_EQ(events.back(), "ended");
}

TEST_F(ScrollFixture, EmptySpaceWithoutBackgroundStillTakesDrags) {
    ScrollViewOptions o;
    o.hideBackground = true;
    make(o, 100, 2000);  // content covers the left 100 points only
    // x 250 lies beside the content, so the drag has only the hidden background to land on. It is
    // transparent, yet still takes touches.
    drag(250, 400, 250, 300, 2, false);
    EXPECT_DOUBLE_EQ(y(), -100);
    EXPECT_EQ(view->background()->alpha(), 0);
}

TEST_F(ScrollFixture, RemovedViewStopsGlidingAndIgnoresCalls) {
    make();
    drag(160, 400, 160, 300, 3);
    // Removed in the middle of a glide. From here on setting a position does nothing and touches
    // are turned down.
    view->removeSelf();
    frames(3);
    view->setContentPosition(std::nullopt, -50);
    view->scrollToPosition(std::nullopt, -80, 0);
    EXPECT_NE(y(), -50);
    EXPECT_FALSE(view->handleTouch(TouchEvent{}));
    // A view without width is not created.
    EXPECT_EQ(ScrollView::create(screen(), [] {
                  ScrollViewOptions o;
                  o.width = 0;
                  return o;
              }()),
              nullptr);
}

TEST_F(ScrollFixture, ScrollHeightSetsTheRangeAndTheBarShowsOnlyWhileMoving) {
    make();
    EXPECT_DOUBLE_EQ(view->limits().yMin, 480 - 2000);  // measured from the content
    // A height set by hand replaces the measured one: 480 - 1000 = -520.
    view->setScrollHeight(1000);
    EXPECT_DOUBLE_EQ(view->limits().yMin, -520);
    // Padding moves the top end only; the bottom end stays.
    view->setTopPadding(40);
    EXPECT_DOUBLE_EQ(view->limits().yMax, 40);
    EXPECT_DOUBLE_EQ(view->limits().yMin, -520);
    view->setTopPadding(0);

    Node* bar = view->scrollBar();
    EXPECT_EQ(bar->alpha(), 0);
    // 260 of 520 points, so the bar sits in the middle of the room its own height leaves.
    drag(160, 400, 160, 140, 2, false);  // half the range
    frames(1);
    EXPECT_GT(bar->alpha(), 0);
    EXPECT_NEAR(bar->y(), (480 - bar->height()) * 0.5, 1e-9);
    input.touchEnded(160, 140);
    // Long enough for the bar to fade out after the release.
    loop.advance(2000);
    EXPECT_EQ(bar->alpha(), 0);

    view->setScrollBarHidden(true);
    drag(160, 400, 160, 300, 2, false);
    frames(1);
    EXPECT_EQ(bar->alpha(), 0);
}

TEST_F(ScrollFixture, ContentHeldByTheListenerDoesNotGlideAtRelease) {
    ScrollViewOptions o;
    o.listener = [&](const ScrollEvent& e) {
        // A sideways gesture of the owner: the content stays where it was.
        if (e.phase == "moved") view->setContentPosition(std::nullopt, -200);
    };
    make(o);
    view->setContentPosition(std::nullopt, -200);
    // The finger travels 100 points, but the listener puts the content back at each move. The
    // release must not glide with the finger's speed, because the content never moved.
    drag(160, 400, 160, 300, 3);
    EXPECT_FALSE(view->isGliding());
    frames(10);
    EXPECT_DOUBLE_EQ(y(), -200);
}

TEST_F(ScrollFixture, GlidePastAnEndOfABouncingViewReportsItAndSpringsBack) {
    ScrollViewOptions o;
    o.friction = 0.99;
    o.maxVelocity = 3;
    make(o);
    view->setContentPosition(std::nullopt, -100);
    // Takes the content from -100 to -40; only the glide can carry it over the top.
    drag(160, 200, 160, 260, 3);  // a flick down, towards the top
    ASSERT_TRUE(view->isGliding());
    double highest = y();
    // Two seconds, enough for the overshoot and the spring back. The highest point is kept because
    // the content is back at 0 by the end.
    for (int i = 0; i < 120; ++i) {
        frames(1);
        highest = std::max(highest, y());
    }
    EXPECT_GT(highest, 0);  // ran past the top
    EXPECT_DOUBLE_EQ(y(), 0);
    EXPECT_EQ(count("limit:down"), 1);
}

TEST_F(ScrollFixture, NodesMadeWithTheViewAsParentEndUpInTheContent) {
    make();
    // The view passes the node on to its content, so it scrolls along: 600 - 100 = 500.
    auto r = Rect::create(view.get(), 0, 600, 100, 100);
    view->setContentPosition(std::nullopt, -100);
    EXPECT_EQ(r->parent(), view->content());
    EXPECT_DOUBLE_EQ(r->contentBounds().yMin, 500);
    // Made after the last position change, so it is looked at only once a frame has run.
    auto late = Rect::create(view.get(), 0, 0, 10, 10);
    frames(1);
    EXPECT_EQ(late->parent(), view->content());
    EXPECT_EQ(view->numChildren(), 3u);  // background, content, bar

    // NaN and infinity are dropped here, before they can get into the position and spoil each
    // later sum.
    view->setContentPosition(std::nullopt, std::nan(""));  // ignored
    view->scrollToPosition(std::nullopt, INFINITY, 100);
    frames(10);
    EXPECT_DOUBLE_EQ(y(), -100);
}
