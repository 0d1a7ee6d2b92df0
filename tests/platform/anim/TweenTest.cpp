/*
 * Steps a loop by hand and compares node properties with values worked out on paper. Tweens are
 * registered with to(), from() or custom(), then move and run their callbacks as frames() or
 * loop.advance() moves time on. Many durations are multiples of Loop::kFrameMs, so a number of
 * frames is an exact fraction of the tween. The later tests cover what happens when callbacks
 * cancel tweens, remove nodes, add tweens or throw during a step.
 */
#include "platform/anim/Tween.h"

#include "support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tav;
using namespace tav::anim;

namespace {

struct TweenTest : tav::testing::StageFixture {
    std::shared_ptr<Rect> r = rect("r", 0, 0, 10, 10);

    // Builds a spec with one target property; tests add callbacks, a tag or the system flag to the
    // copy they get back.
    static TweenSpec spec(Prop p, double v, double time, double delay = 0, Easing e = Easing::Linear) {
        TweenSpec s;
        s.to = {{p, v}};
        s.time = time;
        s.delay = delay;
        s.easing = e;
        return s;
    }
};

// Eased progress at a quarter, half and three quarters, worked out by hand.
struct EaseCase {
    Easing e;
    const char* name;
    double q1, half, q3;
};

TEST(EasingTest, EachEasingAtQuarterPoints) {
    // Sine and cosine of 45 degrees, which is where the sine easings are at half time.
    const double s2 = std::sqrt(2.0) / 2;
    // For example, InOutQuad at a quarter is 2 * 0.25 * 0.25 = 0.125, and InExpo there is 2 to the
    // power 10 * (0.25 - 1) = -7.5.
    const EaseCase cases[] = {
        {Easing::Linear, "linear", 0.25, 0.5, 0.75},
        {Easing::InSine, "inSine", 1 - std::cos(M_PI / 8), 1 - s2, 1 - std::cos(3 * M_PI / 8)},
        {Easing::OutSine, "outSine", std::sin(M_PI / 8), s2, std::sin(3 * M_PI / 8)},
        {Easing::InOutSine, "inOutSine", (1 - s2) / 2, 0.5, (1 + s2) / 2},
        {Easing::InQuad, "inQuad", 0.0625, 0.25, 0.5625},
        {Easing::OutQuad, "outQuad", 0.4375, 0.75, 0.9375},
        {Easing::InOutQuad, "inOutQuad", 0.125, 0.5, 0.875},
        {Easing::InExpo, "inExpo", std::pow(2, -7.5), std::pow(2, -5), std::pow(2, -2.5)},
        {Easing::OutExpo, "outExpo", 1 - std::pow(2, -2.5), 1 - std::pow(2, -5), 1 - std::pow(2, -7.5)},
        {Easing::InOutExpo, "inOutExpo", std::pow(2, -6), 0.5, 1 - std::pow(2, -6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(easingFromName(c.name), c.e);
        EXPECT_NEAR(ease(c.e, 0.25), c.q1, 1e-12);
        EXPECT_NEAR(ease(c.e, 0.5), c.half, 1e-12);
        EXPECT_NEAR(ease(c.e, 0.75), c.q3, 1e-12);
        // The ends are compared exactly: the plain InExpo formula would give 2 to the power -10 at
        // 0, not 0.
        EXPECT_EQ(ease(c.e, 0), 0);
        EXPECT_EQ(ease(c.e, 1), 1);
        // Progress outside 0 to 1 is clamped, so an overshooting step cannot push a value past its
        // target.
        EXPECT_EQ(ease(c.e, -1), 0);
        EXPECT_EQ(ease(c.e, 2), 1);
    }
    // An unknown name falls back to Linear instead of failing.
    EXPECT_EQ(easingFromName("bounce"), Easing::Linear);
}

TEST_F(TweenTest, ValuesFollowTheClockAndTheEasing) {
    const double time = 20 * Loop::kFrameMs;
    r->setX(100);
    tweens.to(r, spec(Prop::X, 200, time));
    tweens.to(r, spec(Prop::Y, 80, time, 0, Easing::OutQuad));
    // A quarter of the 20 frames: x is 100 + 100 / 4 = 125, and y is 80 * 0.4375 = 35.
    frames(5);
    EXPECT_NEAR(r->x(), 125, 1e-9);
    EXPECT_NEAR(r->y(), 80 * 0.4375, 1e-9);
    frames(5);
    EXPECT_NEAR(r->x(), 150, 1e-9);
    EXPECT_NEAR(r->y(), 60, 1e-9);
    // Runs to frame 25, five past the end, to show that the values stay put and the finished
    // tweens are dropped.
    frames(15);
    EXPECT_EQ(r->x(), 200);  // the end value exactly, not an eased approximation
    EXPECT_EQ(r->y(), 80);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadAtTheStart) {
    const double f = Loop::kFrameMs;
    tweens.to(r, spec(Prop::X, 100, 10 * f, 10 * f));
    frames(5);
    EXPECT_EQ(r->x(), 0);
    r->setX(50);  // moved during the delay: the tween starts from here
    frames(10);   // 5 frames into the tween
    // Halfway from 50 to 100. Had the start value been read when to() was called, x would be 50
    // here.
    EXPECT_NEAR(r->x(), 75, 1e-9);
    frames(10);
    EXPECT_EQ(r->x(), 100);
}

TEST_F(TweenTest, TimeZeroAppliesAtOnceOrAtItsDelay) {
    int done = 0;
    auto s = spec(Prop::Alpha, 0.25, 0);
    s.onComplete = [&] { done++; };
    tweens.to(r, s);
    EXPECT_EQ(r->alpha(), 0.25);  // inside to()
    EXPECT_EQ(done, 0);           // onComplete waits for the tween step
    frames(1);
    EXPECT_EQ(done, 1);

    // Zero time with a delay: nothing moves at 90 ms, and by 120 ms the value has jumped and the
    // callback has run.
    auto d = spec(Prop::X, 40, 0, 100);
    d.onComplete = [&] { done++; };
    tweens.to(r, d);
    loop.advance(90);
    EXPECT_EQ(r->x(), 0);
    loop.advance(30);
    EXPECT_EQ(r->x(), 40);
    EXPECT_EQ(done, 2);
}

TEST_F(TweenTest, CancelledTweensStopWithoutOnComplete) {
    int completes = 0;
    auto mk = [&](Prop p, double v) {
        auto s = spec(p, v, 100);
        s.onComplete = [&] { completes++; };
        return s;
    };
    auto other = rect("other", 0, 0, 10, 10);
    TweenId byId = tweens.to(r, mk(Prop::X, 100));
    tweens.to(r, mk(Prop::Y, 100));
    tweens.to(other, mk(Prop::X, 100));
    // Marked as a system tween, which cancelAll() leaves running.
    auto sys = mk(Prop::Y, 50);
    sys.system = true;
    tweens.to(other, sys);
    auto tagged = mk(Prop::Rotation, 90);
    tagged.tag = "spin";
    tweens.to(r, tagged);
    // X, Y and Rotation; the two tweens on the other node are not counted.
    EXPECT_EQ(tweens.countFor(r.get()), 3u);

    EXPECT_TRUE(tweens.cancel(byId));
    // Cancelling an id that is already gone is harmless and returns false.
    EXPECT_FALSE(tweens.cancel(byId));
    EXPECT_FALSE(tweens.running(byId));
    EXPECT_EQ(tweens.cancelTag("spin"), 1u);
    // Only Y is left on this node, since X went by id and Rotation by tag.
    EXPECT_EQ(tweens.cancelNode(r.get()), 1u);
    EXPECT_EQ(tweens.cancelAll(), 1u);  // the system tween survives
    loop.advance(200);
    EXPECT_EQ(r->x(), 0);
    EXPECT_EQ(r->rotation(), 0);
    EXPECT_EQ(other->x(), 0);
    EXPECT_EQ(other->y(), 50);
    // The one completion belongs to the surviving system tween.
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, ATweenOfARemovedNodeStopsWithoutOnComplete) {
    bool completed = false;
    auto s = spec(Prop::X, 100, 100);
    s.onComplete = [&] { completed = true; };
    TweenId id = tweens.to(r, s);
    frames(3);
    double x = r->x();
    // The fixture's shared pointer keeps the object alive, so it is the removal, not destruction,
    // that has to stop the tween.
    r->removeSelf();  // still held here, but dead
    loop.advance(200);
    EXPECT_EQ(r->x(), x);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(tweens.running(id));
    // A removed node takes no new tweens, and to() returns 0 in place of an id.
    EXPECT_EQ(tweens.to(r, spec(Prop::X, 1, 10)), 0u);
}

// Tweens ending in one step: an onComplete that removes a node stops the
// completions still due for that node, the node's own tweens and those bound
// to it through an owner alike.
TEST_F(TweenTest, AnOnCompleteThatRemovesANodeStopsItsOtherCompletionsOfTheStep) {
    auto victim = rect("victim", 0, 0, 10, 10);
    std::vector<std::string> done;
    auto first = spec(Prop::X, 1, 50);
    first.onComplete = [&] {
        done.push_back("first");
        victim->removeSelf();
    };
    auto own = spec(Prop::X, 1, 50);
    own.onComplete = [&] { done.push_back("own"); };
    TweenSpec bound;
    bound.time = 50;
    bound.onComplete = [&] { done.push_back("bound"); };
    // All three last 50 ms and so end in the same step; this one is registered first so that its
    // callback runs before the others.
    tweens.to(r, first);
    tweens.to(victim, own);
    // The test still holds victim, so the bound tween must notice the removal and not just an
    // expired owner.
    tweens.custom(bound, victim);
    loop.advance(100);
    EXPECT_EQ(done, (std::vector<std::string>{"first"}));
}

TEST_F(TweenTest, LaterTweensWinOnTheSameProperty) {
    const double f = Loop::kFrameMs;
    tweens.to(r, spec(Prop::X, 100, 10 * f));
    tweens.to(r, spec(Prop::X, -100, 20 * f));
    frames(5);
    // The second starts on the first step, after the first wrote 10, and
    // reads that as its start value: 10 + (-100 - 10) / 4.
    EXPECT_NEAR(r->x(), -17.5, 1e-9);
    // Frame 20 in all: the first tween ended at frame 10, and the second alone sets the final
    // value.
    frames(15);
    EXPECT_EQ(r->x(), -100);
}

TEST_F(TweenTest, FromSetsTheValuesNowAndTweensBack) {
    const double f = Loop::kFrameMs;
    r->setAlpha(0.8);
    // The spec gives the starting value here, and the alpha of 0.8 the node had becomes the end,
    // so halfway is 0.4.
    tweens.from(r, spec(Prop::Alpha, 0, 10 * f));
    EXPECT_EQ(r->alpha(), 0);
    frames(5);
    EXPECT_NEAR(r->alpha(), 0.4, 1e-9);
    frames(5);
    EXPECT_EQ(r->alpha(), 0.8);
}

TEST_F(TweenTest, PausedTagResumesWhereItWas) {
    const double f = Loop::kFrameMs;
    auto s = spec(Prop::X, 100, 10 * f);
    s.tag = "list";
    tweens.to(r, s);
    frames(5);
    tweens.pauseTag("list");
    frames(20);
    EXPECT_NEAR(r->x(), 50, 1e-9);
    tweens.resumeTag("list");
    // Paused frames do not count: 5 + 3 of 10 frames give 80.
    frames(3);
    EXPECT_NEAR(r->x(), 80, 1e-9);
}

TEST_F(TweenTest, StepCallbacksAndCustomTweens) {
    std::vector<double> steps;
    bool started = false, done = false;
    TweenSpec s;
    s.time = 4 * Loop::kFrameMs;
    s.easing = Easing::InQuad;
    s.onStart = [&] { started = true; };
    s.onStep = [&](double e) { steps.push_back(e); };
    s.onComplete = [&] { done = true; };
    auto owner = makeOwnerToken();
    tweens.custom(s, owner);
    frames(2);
    EXPECT_TRUE(started);
    ASSERT_EQ(steps.size(), 2u);
    // Callbacks get eased progress: 2 of 4 frames is 0.5, and InQuad squares it to 0.25.
    EXPECT_NEAR(steps[1], 0.25, 1e-9);
    // This was the last reference to the token, so the tween ends here without calling onComplete.
    owner.reset();  // bound to its owner: gone with it
    frames(5);
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_FALSE(done);
}

TEST_F(TweenTest, ZeroTimeTweenMadeInsideAStepStillCompletes) {
    int completes = 0;
    TweenSpec outer = spec(Prop::X, 10, 2 * Loop::kFrameMs);
    // Runs inside a step, so the inner tween is added while the running tweens are being worked
    // through. Its value is set at once, but its onComplete still needs a step.
    outer.onStart = [&] {
        auto inner = spec(Prop::Y, 5, 0);
        inner.onComplete = [&] { completes++; };
        tweens.to(r, inner);
    };
    tweens.to(r, outer);
    frames(4);
    EXPECT_EQ(r->y(), 5);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, AnOnCompleteCanCancelATweenEndingInTheSameStep) {
    TweenId second = 0;
    bool secondDone = false;
    auto a = spec(Prop::X, 1, 10);
    // The id is captured by reference because it is only known once the second to() returns.
    a.onComplete = [&] { tweens.cancel(second); };
    auto b = spec(Prop::Y, 1, 10);
    b.onComplete = [&] { secondDone = true; };
    tweens.to(r, a);
    second = tweens.to(r, b);
    frames(2);
    EXPECT_FALSE(secondDone);
    // The first left by completing and the second by being cancelled.
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, AThrowingOnCompleteIsReported) {
    std::string msg;
    // Receives what the callback threw; the exception does not escape from frames().
    loop.setUncaughtErrorListener([&](const UncaughtError& e) {
        msg = e.message;
        return true;
    });
    auto s = spec(Prop::X, 1, 10);
    s.onComplete = [] { throw std::runtime_error("complete failed"); };
    auto t = spec(Prop::Y, 1, 10);
    bool second = false;
    t.onComplete = [&] { second = true; };
    tweens.to(r, s);
    tweens.to(r, t);
    frames(2);
    EXPECT_EQ(msg, "complete failed");
    // The throw must not cost the other tween ending in that step its completion.
    EXPECT_TRUE(second);
}

// A throwing onStart or onStep is that tween's callback only: the tweens
// after it in the step still move and complete.
TEST_F(TweenTest, AThrowingStartOrStepCallbackLeavesTheOtherTweensRunning) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "onStart" : "onStep");
        // A separate set of tweens for each pass, so the two cases do not mix.
        Tweens local{loop};
        auto a = rect("a", 0, 0, 10, 10), b = rect("b", 0, 0, 10, 10);
        std::vector<std::string> errors;
        loop.setUncaughtErrorListener([&](const UncaughtError& e) {
            errors.push_back(e.message);
            return true;
        });
        auto bad = spec(Prop::X, 100, 100);
        if (which == 0) bad.onStart = [] { throw std::runtime_error("start failed"); };
        else bad.onStep = [](double) { throw std::runtime_error("step failed"); };
        auto good = spec(Prop::X, 100, 100);
        bool done = false;
        good.onComplete = [&] { done = true; };
        // Registered ahead of the good tween, so the throw comes before the good one's turn in the
        // step.
        local.to(a, bad);
        local.to(b, good);
        loop.advance(50);
        // Loose bounds, since 50 ms need not fall on a frame boundary; an exact reading would be
        // 50.
        EXPECT_GT(b->x(), 20);
        EXPECT_LT(b->x(), 100);
        loop.advance(60);
        EXPECT_EQ(b->x(), 100);
        EXPECT_TRUE(done);
        ASSERT_FALSE(errors.empty());
        // Just the first message is compared, which leaves open how often a throwing onStep is
        // reported.
        EXPECT_EQ(errors.front(), which == 0 ? "start failed" : "step failed");
    }
}

} // namespace
