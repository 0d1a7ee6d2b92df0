/*
 * Checks a Loop against a VirtualClock, so time moves when a test calls advance and due times can
 * be compared exactly. Callbacks append to a list or bump a counter, which the tests read after
 * advancing to learn what ran, in what order and at which loop time. Timers, frame phases,
 * suspension and the route of exceptions thrown by callbacks are covered.
 */
#include "platform/loop/Loop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace tav;

struct LoopTest : ::testing::Test {
    VirtualClock clock;
    Loop loop{clock};
    std::vector<std::string> log;
};

TEST_F(LoopTest, TimersFireAtExactDueTimesInOrder) {
    std::vector<double> at;
    loop.setTimer(30, [&] { at.push_back(loop.now()); log.push_back("b"); });
    loop.setTimer(10.5, [&] { at.push_back(loop.now()); log.push_back("a"); });
    loop.setTimer(30, [&] { at.push_back(loop.now()); log.push_back("c"); });  // tie: arming order
    loop.advance(100);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    // Inside a callback now() is the timer's own due time, not the end of the advance: the first
    // reads 10.5 although the loop runs on to 100.
    EXPECT_DOUBLE_EQ(at[0], 10.5);
    EXPECT_DOUBLE_EQ(at[1], 30);
    EXPECT_DOUBLE_EQ(loop.now(), 100);
}

TEST_F(LoopTest, FrameOrderIsInputCompletionsTimersEnterFrameTweensRender) {
    // Registered in an order unlike the expected one, so a pass cannot come from registration
    // order.
    loop.addPhaseHook(Phase::Render, [&] { log.push_back("render"); });
    loop.addPhaseHook(Phase::Tweens, [&] { log.push_back("tweens"); });
    loop.addPhaseHook(Phase::Input, [&] { log.push_back("input"); });
    loop.addEnterFrame([&](double) { log.push_back("enterFrame"); });
    loop.setTimer(0, [&] { log.push_back("timer"); });
    loop.post([&] { log.push_back("posted"); });
    loop.advance(Loop::kFrameMs);
    EXPECT_EQ(log, (std::vector<std::string>{"input", "posted", "timer", "enterFrame", "tweens", "render"}));
}

TEST_F(LoopTest, TimerArmedInCallbackNeverFiresInsideIt) {
    int inner = 0;
    loop.setTimer(10, [&] {
        // With no delay this timer is already due at 10, yet it must wait: inner is still 0 when
        // advance(10) returns and becomes 1 during the next frame.
        loop.setTimer(0, [&] { inner++; });
        EXPECT_EQ(inner, 0);
    });
    loop.advance(10);
    EXPECT_EQ(inner, 0);
    loop.advance(Loop::kFrameMs);
    EXPECT_EQ(inner, 1);
}

TEST_F(LoopTest, RepeatingTimerPauseResumeAndCancel) {
    int n = 0;
    // A count of 0 repeats until cancelled. It fires at 100 and 200, so a pause at 250 leaves 50
    // ms; after the resume, 49 ms is one short and the next 1 ms fires it.
    TimerId id = loop.setTimer(100, [&] { n++; }, 0);
    loop.advance(250);
    EXPECT_EQ(n, 2);
    loop.pauseTimer(id);  // 50 ms left
    loop.advance(1000);
    EXPECT_EQ(n, 2);
    loop.resumeTimer(id);
    loop.advance(49);
    EXPECT_EQ(n, 2);
    loop.advance(1);
    EXPECT_EQ(n, 3);
    loop.cancelTimer(id);
    loop.advance(1000);
    EXPECT_EQ(n, 3);
}

TEST_F(LoopTest, BoundTimerDoesNothingOnceOwnerIsGone) {
    int n = 0;
    auto owner = makeOwnerToken();
    // The timer is tied to the owner token, so its due time at 10 passes without a call once the
    // token is released.
    loop.setTimer(10, [&] { n++; }, 1, owner);
    owner.reset();
    loop.advance(20);
    EXPECT_EQ(n, 0);
}

TEST_F(LoopTest, SuspendFreezesLoopTimeButNotWallTime) {
    int n = 0;
    loop.setTimer(100, [&] { n++; });
    loop.advance(50);
    // The suspended 10000 ms add 10 s to wall time while now() stays at 50. The timer keeps its
    // remaining 50 ms, which the 49 and 1 after resume use up.
    double wall = loop.wallSeconds();
    loop.suspend();
    loop.advance(10000);
    EXPECT_EQ(n, 0);
    EXPECT_DOUBLE_EQ(loop.now(), 50);
    EXPECT_NEAR(loop.wallSeconds() - wall, 10, 1e-6);
    loop.resume();
    loop.advance(49);
    EXPECT_EQ(n, 0);
    loop.advance(1);
    EXPECT_EQ(n, 1);
}

TEST_F(LoopTest, ExceptionGoesToListenerAndLaterTimersStillFire) {
    std::string got;
    loop.setUncaughtErrorListener([&](const UncaughtError& e) { got = e.message; return true; });
    int after = 0;
    // The throw at 10 must not end the advance: the timer at 20 belongs to the same call and still
    // has to run.
    loop.setTimer(10, [&] { throw std::runtime_error("boom"); });
    loop.setTimer(20, [&] { after++; });
    loop.advance(30);
    EXPECT_EQ(got, "boom");
    EXPECT_EQ(after, 1);
}

TEST_F(LoopTest, RunGuardedReportsToTheCurrentLoopAndRunsPlainlyWithoutOne) {
    std::string got;
    loop.setUncaughtErrorListener([&](const UncaughtError& e) { got = e.message; return true; });
    // The current loop is global state, so the old value is put back at the end to keep later
    // tests unaffected.
    Loop* before = Loop::current();
    Loop::setCurrent(&loop);
    EXPECT_NO_THROW(runGuarded([] { throw std::runtime_error("in a listener"); }));
    EXPECT_EQ(got, "in a listener");
    Loop::setCurrent(nullptr);
    int ran = 0;
    runGuarded([&] { ran++; });
    EXPECT_EQ(ran, 1);
    // With no current loop there is nowhere to report, so the exception reaches the caller.
    EXPECT_THROW(runGuarded([] { throw std::runtime_error("no loop"); }), std::runtime_error);
    Loop::setCurrent(before);
}
