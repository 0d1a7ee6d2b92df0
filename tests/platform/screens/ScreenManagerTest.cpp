/*
 * Drives ScreenManager on hand-stepped frames and checks which phases each screen receives, in
 * what order, and where the views stand partway through a transition. Registered names build a
 * Recorder, which appends its phases to the fixture's log and then runs a hook if one is set, so
 * tests can issue go-tos or removals from inside a handler. A go-to builds a missing target, sends
 * willHide and willShow, and sends the did-phases when the transition ends or is cut short. Tests
 * empty the log with take() between steps, so an expected list holds only what happened since. The
 * teardown test builds its own loop and stage, because it must destroy the stage before the
 * manager.
 */
#include "platform/screens/ScreenManager.h"

#include "platform/anim/Tween.h"
#include "platform/input/Input.h"
#include "support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tav;
using namespace tav::screens;

namespace {

using Names = std::vector<std::string>;

// Moves one property to a value over a time in milliseconds. Easing stays at its default, which is
// linear: a move to 60 over 600 ms stands at 40 after 400 ms.
anim::TweenSpec tweenTo(anim::Prop p, double v, double time) {
    anim::TweenSpec s;
    s.to = {{p, v}};
    s.time = time;
    return s;
}

// Logs "name:phase" (with the "tag" parameter when there is one) and runs
// an optional hook per phase, so a test can act from inside a handler.
struct Recorder : Screen {
    // Points into the fixture. The factory must set it, and hooks too, before the manager sends
    // the first phase, as rec() uses both without a check.
    Names* log = nullptr;
    std::map<std::string, std::function<void(Recorder&, const Params&)>>* hooks = nullptr;
    int shows = 0;  // per instance: two names of one class keep two counts

    void rec(const std::string& phase, const Params& p) {
        std::string tag = p.getString("tag");
        // The entry is written before the hook runs, so phases that the hook sets off come after
        // it in the log.
        log->push_back(name() + ":" + phase + (tag.empty() ? "" : "(" + tag + ")"));
        auto it = hooks->find(name() + ":" + phase);
        if (it != hooks->end()) it->second(*this, p);
    }
    // The rectangle is added before rec(), so a create hook can already reach it as child(0) and
    // change it.
    void create(const Params& p) override {
        // Something to tap and tween: a full-screen rectangle.
        auto r = Rect::create(view(), 0, 0, 320, 480);
        r->setName(name() + "-bg");
        rec("create", p);
    }
    void willShow(const Params& p) override { rec("willShow", p); }
    void didShow(const Params& p) override {
        shows++;
        rec("didShow", p);
    }
    void willHide(const Params& p) override { rec("willHide", p); }
    void didHide(const Params& p) override { rec("didHide", p); }
    // Destroy carries no parameters, so its entry never has a tag, whatever go-to or removal led
    // to it.
    void destroy() override { rec("destroy", {}); }
    // The overlay's name becomes part of the phase, giving entries such as
    // "A:overlayClosed:ov(done)".
    void overlayClosed(const std::string& overlay, const Params& p) override { rec("overlayClosed:" + overlay, p); }
};

struct ScreensTest : tav::testing::PlatformFixture {
    input::Dispatcher& disp = input;
    ScreenManager& mgr = *screens;
    Names log;
    std::map<std::string, std::function<void(Recorder&, const Params&)>> hooks;

    ScreensTest() {
        // "ov" is registered like the others; being shown through showOverlay is what makes a
        // screen an overlay.
        for (const char* n : {"A", "B", "C", "ov"}) reg(n);
    }
    void reg(const std::string& name) {
        // Runs for each build, so a screen that was removed and is gone to again is a new Recorder
        // with shows back at 0.
        mgr.registerScreen(name, [this] {
            auto r = std::make_shared<Recorder>();
            r->log = &log;
            r->hooks = &hooks;
            return r;
        });
    }
    // Null when the screen is not built, for example after removeScreen.
    Group* view(const std::string& n) { return mgr.getScreen(n) ? mgr.getScreen(n)->view() : nullptr; }
    // The cast holds because reg() is the only place this fixture registers screens, and it makes
    // Recorders.
    Recorder* screen(const std::string& n) { return static_cast<Recorder*>(mgr.getScreen(n)); }
    // Frames are 1000/60 ms; transitions in tests last a whole number of them.
    static constexpr double kTwenty = 20 * Loop::kFrameMs;
    // Hands over the entries and leaves the log empty for the next step.
    Names take() { return std::exchange(log, {}); }
};

TEST_F(ScreensTest, EventOrderAcrossOutgoingAndIncomingScreens) {
    // With no screen to leave and no time given, all three phases run inside the call.
    ASSERT_TRUE(mgr.gotoScreen("A"));
    EXPECT_EQ(take(), (Names{"A:create", "A:willShow", "A:didShow"}));

    mgr.gotoScreen("B", "fromBottom", kTwenty);
    EXPECT_EQ(take(), (Names{"B:create", "A:willHide", "B:willShow"}));
    EXPECT_TRUE(mgr.transitioning());
    // Stops one frame short of the end, then steps two, so the test does not depend on how
    // rounding places the final frame.
    frames(19);
    EXPECT_TRUE(log.empty());
    frames(2);
    EXPECT_EQ(take(), (Names{"A:didHide", "B:didShow"}));
    EXPECT_FALSE(mgr.transitioning());
    EXPECT_EQ(mgr.currentScreen(), "B");
    EXPECT_EQ(mgr.previousScreen(), "A");
    EXPECT_FALSE(view("A")->visible());
    EXPECT_TRUE(view("B")->visible());

    // Back to a kept screen: no second create.
    mgr.gotoScreen("A", "slideDown", 0);
    // With time 0 the order is the same as in a timed go-to: both will-phases first, then both
    // did-phases, outgoing before incoming.
    EXPECT_EQ(take(), (Names{"B:willHide", "A:willShow", "B:didHide", "A:didShow"}));
    EXPECT_EQ(mgr.previousScreen(), "B");
}

TEST_F(ScreensTest, TargetIsCurrentAndInvisibleDuringItsCreate) {
    mgr.gotoScreen("A");
    bool checked = false;
    hooks["B:create"] = [&](Recorder& r, const Params&) {
        EXPECT_EQ(mgr.currentScreen(), "B");
        EXPECT_FALSE(r.view()->visible());
        EXPECT_TRUE(view("A")->visible());  // a capture here shows the screen being left
        EXPECT_TRUE(r.view()->isOnStage());
        checked = true;
    };
    mgr.gotoScreen("B", "crossFade", kTwenty);
    // Proves the hook ran; otherwise its expectations would be skipped without notice.
    EXPECT_TRUE(checked);
}

TEST_F(ScreensTest, ParamsReachCreateAndEveryShowAndHidePhase) {
    mgr.gotoScreen("A");
    take();
    int calls = 0;
    std::function<void()> cb = [&] { calls++; };
    Params p;
    p.set("tag", "t1").set("sceneSendIndex", 3);
    // Objects travel beside the JSON values and are fetched by their exact C++ type.
    p.setObject("callback", cb);
    hooks["B:didShow"] = [&](Recorder&, const Params& got) {
        EXPECT_EQ(got.getNumber("sceneSendIndex"), 3);
        // A failed ASSERT returns from the hook only, which is enough to keep the next line from
        // calling through null.
        ASSERT_NE(got.getObject<std::function<void()>>("callback"), nullptr);
        (*got.getObject<std::function<void()>>("callback"))();
    };
    mgr.gotoScreen("B", "fade", kTwenty, p);
    frames(21);
    // The outgoing screen's hide phases get the same parameters as the incoming screen's show
    // phases.
    EXPECT_EQ(take(), (Names{"B:create(t1)", "A:willHide(t1)", "B:willShow(t1)", "A:didHide(t1)", "B:didShow(t1)"}));
    EXPECT_EQ(calls, 1);
}

TEST_F(ScreensTest, GoToIssuedInCreateReplacesTheGoToThatBuiltTheScreen) {
    mgr.gotoScreen("A");
    take();
    hooks["B:create"] = [&](Recorder&, const Params&) { mgr.gotoScreen("C", "", 0); };
    mgr.gotoScreen("B", "fromBottom", kTwenty);
    // B receives its create and nothing more: the go-to from its handler takes over before any
    // show phase, so A is the screen that hides.
    EXPECT_EQ(take(), (Names{"B:create", "C:create", "A:willHide", "C:willShow", "A:didHide", "C:didShow"}));
    EXPECT_EQ(mgr.currentScreen(), "C");
    // B was never shown, so the previous screen is A.
    EXPECT_EQ(mgr.previousScreen(), "A");
    // B stays built but hidden.
    EXPECT_TRUE(mgr.exists("B"));
    EXPECT_FALSE(view("B")->visible());
    EXPECT_FALSE(mgr.transitioning());
}

TEST_F(ScreensTest, GoToIssuedInWillShowCutsTheTransitionShort) {
    mgr.gotoScreen("A");
    take();
    hooks["B:willShow"] = [&](Recorder&, const Params&) { mgr.gotoScreen("C", "slideLeft", kTwenty); };
    mgr.gotoScreen("B", "fromBottom", kTwenty);
    // The inner go-to first completes the running one, which is why B gets didShow before C is
    // created, although B's willShow handler has not returned yet.
    EXPECT_EQ(take(), (Names{"B:create", "A:willHide", "B:willShow", "A:didHide", "B:didShow", "C:create",
                             "B:willHide", "C:willShow"}));
    EXPECT_EQ(view("B")->y(), 0);  // B's own move jumped to its end
    frames(21);
    EXPECT_EQ(take(), (Names{"B:didHide", "C:didShow"}));
    EXPECT_EQ(mgr.currentScreen(), "C");
    EXPECT_EQ(mgr.previousScreen(), "B");
}

TEST_F(ScreensTest, GoingToTheShownScreenRerunsItsShowPhasesOnly) {
    mgr.gotoScreen("A");
    mgr.gotoScreen("B");
    take();
    mgr.gotoScreen("B", "fromBottom", kTwenty, Params().set("tag", "again"));
    // No hide phases and no waiting: the effect and time are ignored, and didShow arrives inside
    // the call.
    EXPECT_EQ(take(), (Names{"B:willShow(again)", "B:didShow(again)"}));
    // Going to the shown screen must not make it its own previous screen.
    EXPECT_EQ(mgr.previousScreen(), "A");
    EXPECT_TRUE(view("B")->visible());
    EXPECT_EQ(view("B")->y(), 0);
}

TEST_F(ScreensTest, RemovingAScreenWhileItTransitionsOutIsSafe) {
    mgr.gotoScreen("A");
    auto tweened = view("A")->child(0);
    // At 1000 ms this tween is still running when its node is removed, and the frames stepped
    // afterwards would reach it if it had been left in place.
    tweens.to(tweened, tweenTo(anim::Prop::X, 100, 1000));
    mgr.gotoScreen("B", "slideDown", kTwenty);
    frames(10);
    take();
    EXPECT_TRUE(mgr.removeScreen("A"));
    // The removal ends the transition first, so both screens get their did-phases and A's destroy
    // comes last.
    EXPECT_EQ(take(), (Names{"A:didHide", "B:didShow", "A:destroy"}));
    EXPECT_FALSE(mgr.exists("A"));
    EXPECT_FALSE(tweened->isAlive());
    EXPECT_FALSE(disp.blocked());
    frames(30);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(view("B")->y(), 0);
    // The name is remembered even though the screen is gone.
    EXPECT_EQ(mgr.previousScreen(), "A");
    EXPECT_FALSE(mgr.removeScreen("A"));

    // The shown screen may go too; the next go-to builds it afresh.
    EXPECT_TRUE(mgr.removeScreen("B"));
    EXPECT_EQ(take(), (Names{"B:destroy"}));
    // The current name also outlives its screen. As nothing is built under it, the next go-to runs
    // a create and no hide phases.
    EXPECT_EQ(mgr.currentScreen(), "B");
    mgr.gotoScreen("B", "crossFade", 0);
    EXPECT_EQ(take(), (Names{"B:create", "B:willShow", "B:didShow"}));
}

TEST_F(ScreensTest, RemovingTheIncomingScreenMidTransitionIsSafe) {
    mgr.gotoScreen("A");
    mgr.gotoScreen("B", "crossFade", kTwenty);
    frames(5);
    take();
    mgr.removeScreen("B");
    // B is treated as fully shown before it is destroyed, so its phases still pair up.
    EXPECT_EQ(take(), (Names{"A:didHide", "B:didShow", "B:destroy"}));
    frames(30);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(disp.blocked());
}

TEST_F(ScreensTest, AGoToFromATimerCutsTheRunningTransitionShort) {
    mgr.gotoScreen("A");
    mgr.gotoScreen("B", "slideUp", kTwenty);
    // 100 ms is 6 frames into a 20-frame transition, so the timer fires while B is still sliding
    // in.
    loop.setTimer(100, [&] { mgr.gotoScreen("C", "slideUp", kTwenty); });
    take();
    loop.advance(100);
    EXPECT_EQ(take(), (Names{"A:didHide", "B:didShow", "C:create", "B:willHide", "C:willShow"}));
    EXPECT_FALSE(view("A")->visible());
    EXPECT_EQ(view("A")->y(), 0);  // left clean for its next entry
    frames(21);
    EXPECT_EQ(take(), (Names{"B:didHide", "C:didShow"}));
}

TEST_F(ScreensTest, AScreenWhoseViewWasRemovedIsBuiltAgain) {
    mgr.gotoScreen("A");
    mgr.gotoScreen("B");
    // Takes the view away without telling the manager, which still holds the screen.
    view("A")->removeSelf();
    take();
    mgr.gotoScreen("A");
    // The stale screen is destroyed before its replacement is created; B is left only after that.
    EXPECT_EQ(take(), (Names{"A:destroy", "A:create", "B:willHide", "A:willShow", "B:didHide", "A:didShow"}));
    EXPECT_TRUE(view("A")->isOnStage());
}

TEST_F(ScreensTest, RemoveHiddenKeepsOnlyTheShownScreen) {
    mgr.gotoScreen("A");
    mgr.gotoScreen("B");
    mgr.gotoScreen("C");
    take();
    mgr.removeHidden();
    // Only destroy is sent, as both screens had their didHide when they were left.
    EXPECT_EQ(take(), (Names{"A:destroy", "B:destroy"}));
    EXPECT_TRUE(mgr.exists("C"));
}

TEST_F(ScreensTest, OneClassUnderTwoNamesKeepsSeparateState) {
    reg("scene2");
    reg("scene2a");
    mgr.gotoScreen("scene2");
    mgr.gotoScreen("scene2a");
    mgr.gotoScreen("scene2");
    EXPECT_NE(mgr.getScreen("scene2"), mgr.getScreen("scene2a"));
    // Both visits counted on one instance: the screen was kept while the other name was shown.
    EXPECT_EQ(screen("scene2")->shows, 2);
    EXPECT_EQ(screen("scene2a")->shows, 1);
    EXPECT_EQ(screen("scene2a")->name(), "scene2a");
}

// Where the outgoing and incoming views are a number of frames into a
// 20-frame transition on a 320 x 480 stage. Moves ease out: outQuad(1/4)
// = 0.4375, outQuad(1/2) = 0.75; fades are linear.
struct PlaceCase {
    const char* effect;
    int frames;
    // Positions are in stage units relative to rest, so 0, 0 with alpha 1 is a screen standing in
    // its normal place.
    double outX, outY, outAlpha, inX, inY, inAlpha;
};

TEST_F(ScreensTest, TransitionPositionsAtExactTimes) {
    // The from-effects move only the incoming view. The slides move both by the same amount:
    // slideDown after 5 frames has covered 480 * 0.4375 = 210, so the outgoing view is at 210 and
    // the incoming at 210 - 480 = -270. Fade works in halves, outgoing first: at frame 15 the
    // incoming view is halfway through its own half, at 0.5.
    const PlaceCase cases[] = {
        {"fromBottom", 10, 0, 0, 1, 0, 120, 1},
        {"fromBottom", 5, 0, 0, 1, 0, 270, 1},
        {"fromTop", 5, 0, 0, 1, 0, -270, 1},
        {"fromLeft", 5, 0, 0, 1, -180, 0, 1},
        {"fromRight", 5, 0, 0, 1, 180, 0, 1},
        {"slideDown", 5, 0, 210, 1, 0, -270, 1},
        {"slideUp", 5, 0, -210, 1, 0, 270, 1},
        {"slideLeft", 5, -140, 0, 1, 180, 0, 1},
        {"slideRight", 5, 140, 0, 1, -180, 0, 1},
        {"crossFade", 5, 0, 0, 0.75, 0, 0, 0.25},
        {"fade", 5, 0, 0, 0.5, 0, 0, 0},
        {"fade", 15, 0, 0, 0, 0, 0, 0.5},
        {"zoomOutInFade", 5, 0, 0, 0.75, 0, 0, 0.25},  // unknown: cross-fade
    };
    mgr.gotoScreen("A");
    std::string from = "A", to = "B";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " after " + std::to_string(c.frames) + " frames");
        mgr.gotoScreen(to, c.effect, kTwenty);
        frames(c.frames);
        Group* o = view(from);
        Group* i = view(to);
        EXPECT_NEAR(o->x(), c.outX, 1e-6);
        EXPECT_NEAR(o->y(), c.outY, 1e-6);
        EXPECT_NEAR(o->alpha(), c.outAlpha, 1e-6);
        EXPECT_NEAR(i->x(), c.inX, 1e-6);
        EXPECT_NEAR(i->y(), c.inY, 1e-6);
        EXPECT_NEAR(i->alpha(), c.inAlpha, 1e-6);
        EXPECT_TRUE(o->visible());
        // Goes well past the end, as at least 5 of the 20 frames have already run.
        frames(20);
        EXPECT_FALSE(mgr.transitioning());
        EXPECT_FALSE(o->visible());
        // Compared exactly: a finished transition has to leave the view at rest, with no rounding
        // remainder.
        EXPECT_EQ(i->x(), 0);
        EXPECT_EQ(i->y(), 0);
        EXPECT_EQ(i->alpha(), 1);
        // The next case goes back the other way, so each view starts with whatever the last
        // transition left on it.
        std::swap(from, to);
    }
}

TEST_F(ScreensTest, TimeZeroSwitchesInsideTheCall) {
    mgr.gotoScreen("A");
    take();
    mgr.gotoScreen("B", "crossFade", 0);
    EXPECT_EQ(take(), (Names{"B:create", "A:willHide", "B:willShow", "A:didHide", "B:didShow"}));
    EXPECT_FALSE(mgr.transitioning());
    // Checks that an instant switch does not leave input blocked behind it.
    EXPECT_FALSE(disp.blocked());
    EXPECT_EQ(view("B")->alpha(), 1);
}

TEST_F(ScreensTest, InputToTheScreensIsBlockedWhileATransitionRuns) {
    mgr.gotoScreen("A");
    mgr.gotoScreen("B", "fromRight", kTwenty);
    int screenTaps = 0, topTaps = 0;
    // The comma expression counts the tap and returns true.
    view("B")->child(0)->addTapListener([&](const TouchEvent&) { return ++screenTaps, true; });
    // The top group is apart from the screens, so the block must not reach it.
    auto bar = Rect::create(stage->top(), 0, 0, 320, 20);
    bar->addTapListener([&](const TouchEvent&) { return ++topTaps, true; });

    frames(5);
    EXPECT_TRUE(disp.blocked());
    // After 5 frames B has come in as far as x = 180, so this point lies on its rectangle and only
    // the block stops the tap. The next one lands on the bar.
    disp.tap(300, 100);
    disp.tap(10, 10);
    EXPECT_EQ(screenTaps, 0);
    EXPECT_EQ(topTaps, 1);
    frames(20);
    EXPECT_FALSE(disp.blocked());
    disp.tap(300, 100);
    EXPECT_EQ(screenTaps, 1);
}

TEST_F(ScreensTest, TransitionsSurviveCancelAllAndHiddenScreensKeepTheirWork) {
    mgr.gotoScreen("A");
    auto bg = view("A")->child(0);
    tweens.to(bg, tweenTo(anim::Prop::X, 60, 600));
    int fired = 0;
    // Tied to A's view by a weak pointer; hiding the screen keeps the view alive, so the timer
    // must still fire.
    loop.setTimer(500, [&] { fired++; }, 1, view("A")->weak_from_this());
    mgr.gotoScreen("B", "slideLeft", kTwenty);
    tweens.cancelAll();  // the app's own tween goes; the transition stays
    tweens.to(bg, tweenTo(anim::Prop::Y, 60, 600));
    // Past the transition's 333 ms but before the timer's 500 ms.
    loop.advance(400);
    EXPECT_FALSE(mgr.transitioning());
    EXPECT_FALSE(view("A")->visible());
    EXPECT_NEAR(bg->y(), 40, 1e-6);  // hidden, still animating
    // The X tween was cancelled before any frame ran, so the rectangle never left 0.
    EXPECT_EQ(bg->x(), 0);
    loop.advance(200);
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(bg->y(), 60, 1e-6);
}

TEST_F(ScreensTest, OverlayShowsOverItsParentAndReportsItsClosing) {
    mgr.gotoScreen("A");
    take();
    int belowTaps = 0;
    view("A")->child(0)->addTapListener([&](const TouchEvent&) { return ++belowTaps, true; });
    // Leaves y = 300 uncovered by the overlay's own content, so a tap there can be stopped only by
    // the modal blocker.
    hooks["ov:create"] = [](Recorder& r, const Params&) {
        r.view()->child(0)->setHeight(100);  // covers only the top of the screen
    };

    ASSERT_TRUE(mgr.showOverlay("ov", "fromBottom", kTwenty, Params().set("tag", "o"), /*isModal=*/true));
    // The parent gets no hide phase: it stays visible and current underneath.
    EXPECT_EQ(take(), (Names{"ov:create(o)", "ov:willShow(o)"}));
    frames(21);
    EXPECT_EQ(take(), (Names{"ov:didShow(o)"}));
    EXPECT_EQ(mgr.overlay(), "ov");
    EXPECT_EQ(mgr.currentScreen(), "A");
    EXPECT_TRUE(view("A")->visible());
    disp.tap(100, 300);  // below the overlay: the modal blocker takes it
    EXPECT_EQ(belowTaps, 0);

    ASSERT_TRUE(mgr.hideOverlay("fromBottom", kTwenty, Params().set("tag", "done")));
    EXPECT_EQ(take(), (Names{"ov:willHide(done)"}));
    frames(10);
    // Halfway through, outQuad(1/2) = 0.75 of the 480 units down, which is 360.
    EXPECT_NEAR(view("ov")->y(), 360, 1e-6);  // leaves the way it came
    frames(11);
    // The parent hears of the closing after the overlay's didHide, with the parameters given to
    // hideOverlay.
    EXPECT_EQ(take(), (Names{"ov:didHide(done)", "A:overlayClosed:ov(done)"}));
    EXPECT_EQ(mgr.overlay(), "");
    disp.tap(100, 300);
    EXPECT_EQ(belowTaps, 1);
    // With no overlay open there is nothing to hide, and the call says so.
    EXPECT_FALSE(mgr.hideOverlay());
}

TEST_F(ScreensTest, GoingElsewhereClosesTheOverlayFirst) {
    mgr.gotoScreen("A");
    mgr.showOverlay("ov");
    take();
    mgr.gotoScreen("B");
    // The overlay is closed completely, parent notified, before B is even created.
    EXPECT_EQ(take(), (Names{"ov:willHide", "ov:didHide", "A:overlayClosed:ov", "B:create", "A:willHide",
                             "B:willShow", "A:didHide", "B:didShow"}));
}

TEST_F(ScreensTest, MissingScreenIsReportedOnceAndChangesNothing) {
    mgr.gotoScreen("A");
    take();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(mgr.gotoScreen("scene99", "fromBottom", kTwenty));
    EXPECT_FALSE(mgr.showOverlay("scene99"));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"scene99\""), std::string::npos);
    // The first and last positions agree only if the name occurs once; the check above rules out
    // that both are npos.
    EXPECT_EQ(err.find("scene99"), err.rfind("scene99"));  // once
    EXPECT_EQ(mgr.lastRequested(), "scene99");
    // Each request is recorded, although only the first is printed.
    EXPECT_EQ(mgr.missingRequests(), (Names{"scene99", "scene99"}));
    EXPECT_EQ(mgr.currentScreen(), "A");
    EXPECT_FALSE(mgr.transitioning());
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(mgr.isRegistered("scene99"));
    EXPECT_TRUE(mgr.isRegistered("A"));
}

TEST_F(ScreensTest, AThrowingHandlerIsReportedAndTheGoToGoesOn) {
    std::vector<std::string> errors;
    loop.setUncaughtErrorListener([&](const UncaughtError& e) {
        errors.push_back(e.message);
        return true;
    });
    // Thrown after the Recorder has added its rectangle and logged the phase, so the screen is
    // usable in spite of the error.
    hooks["A:create"] = [](Recorder&, const Params&) { throw std::runtime_error("bad create"); };
    mgr.gotoScreen("A");
    EXPECT_EQ(errors, (Names{"bad create"}));
    EXPECT_EQ(take(), (Names{"A:create", "A:willShow", "A:didShow"}));
    EXPECT_TRUE(view("A")->visible());
}

TEST_F(ScreensTest, AHandlerMayRemoveItsOwnScreen) {
    mgr.gotoScreen("A");
    // The removal runs inside A's own handler, so the Recorder must stay alive until that handler
    // returns.
    hooks["A:didHide"] = [&](Recorder&, const Params&) { mgr.removeScreen("A"); };
    mgr.gotoScreen("B", "crossFade", kTwenty);
    frames(21);
    take();
    EXPECT_FALSE(mgr.exists("A"));
    EXPECT_EQ(mgr.currentScreen(), "B");
}

TEST(ParamsTest, TypedGettersFallBackOnMissingOrMistypedValues) {
    Params p(nlohmann::json{{"s", "x"}, {"n", 2.5}, {"b", true}});
    p.setObject("node", 7);
    EXPECT_EQ(p.getString("s"), "x");
    // A number is not turned into a string; a value of the wrong type counts as missing and gives
    // the fallback.
    EXPECT_EQ(p.getString("n", "fb"), "fb");
    EXPECT_EQ(p.getNumber("n"), 2.5);
    EXPECT_EQ(p.getNumber("s", -1), -1);
    EXPECT_TRUE(p.getBool("b"));
    EXPECT_FALSE(p.getBool("missing"));
    EXPECT_TRUE(p.has("node"));
    ASSERT_NE(p.getObject<int>("node"), nullptr);
    EXPECT_EQ(*p.getObject<int>("node"), 7);
    // The type must match exactly: a stored int is not converted to double.
    EXPECT_EQ(p.getObject<double>("node"), nullptr);
    EXPECT_TRUE(p.getJson("missing").is_null());
    EXPECT_TRUE(Params(nlohmann::json::array()).empty());  // not an object: no data
}

} // namespace

namespace {

TEST(ScreenManagerTeardown, AManagerThatOutlivesItsStageLeavesTheViewsAlone) {
    VirtualClock clock;
    Loop loop(clock);
    anim::Tweens tweens(loop);
    auto stage = Stage::create(320, 480);
    // The manager gets the stage by reference, while the pointer here decides when it is
    // destroyed.
    auto mgr = std::make_unique<ScreenManager>(*stage, loop, tweens);
    mgr->registerScreen("A", [] { return std::make_shared<Screen>(); });
    mgr->gotoScreen("A");
    mgr->gotoScreen("A", "crossFade", 100);
    ASSERT_TRUE(mgr->exists("A"));
    // The stage goes first on purpose, while the manager still has screen A built on it.
    stage.reset();
    mgr.reset();  // under ASan: no touch of the gone stage
}



// A screen removed by a handler of the go-to that leaves or shows it gets
// no did-phase after its destroy, whether the transition takes time or not.
TEST_F(ScreensTest, AScreenRemovedDuringItsGoToGetsNoDidPhaseAfterDestroy) {
    struct Case {
        // The phase from whose handler the removal is made.
        const char* hook;
        const char* removed;
    };
    for (double t : {0.0, kTwenty})
        for (Case c : {Case{"B:willShow", "A"}, Case{"A:willHide", "A"}, Case{"B:willShow", "B"}}) {
            SCOPED_TRACE(std::string(c.hook) + " removes " + c.removed + (t > 0 ? " (timed)" : " (time 0)"));
            mgr.gotoScreen("A");
            take();
            // The hook keeps its own copy of the name.
            const std::string gone = c.removed;
            hooks[c.hook] = [this, gone](Recorder&, const Params&) { mgr.removeScreen(gone); };
            mgr.gotoScreen("B", "slideDown", t);
            // Enough for the 20-frame case to finish; with time 0 the switch is already over.
            frames(30);
            Names got = take();
            auto destroyed = std::find(got.begin(), got.end(), gone + ":destroy");
            // Without this stop the loop below would step past the end iterator.
            ASSERT_NE(destroyed, got.end());
            // rfind with position 0 is a starts-with test, so any later entry of the removed
            // screen fails, whatever its phase.
            for (auto it = destroyed + 1; it != got.end(); ++it) EXPECT_NE(it->rfind(gone + ":", 0), 0u) << *it;
            EXPECT_FALSE(disp.blocked());
            // Holds even when B removed itself, since the current name outlives the screen.
            EXPECT_EQ(mgr.currentScreen(), "B");
            // Cleared before the next case, whose go-tos would otherwise run this hook again.
            hooks.clear();
            // Both are removed so that the next case builds them afresh; for the one already gone
            // the call just returns false.
            mgr.removeScreen("A");
            mgr.removeScreen("B");
            take();
        }
}

} // namespace
