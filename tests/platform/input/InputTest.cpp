/*
 * Feeds made-up touches, keys and system events to a Dispatcher and checks who hears them and in
 * which order. The tests build small scenes from rectangles, groups and circles, attach listeners
 * that write to a shared log, and compare the log with the expected sequence. A later node lies in
 * front of an earlier one, and a listener's return value decides whether the nodes behind it are
 * asked. Focus, hand-over and blocking change that path while a touch is under way, so the order
 * of the calls within a test matters.
 */
#include "platform/input/Input.h"

#include "support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace tav;
using tav::input::Dispatcher;

namespace {

// Adds the log and its listeners to the stage fixture. Names in the log come from the nodes, so
// nodes in one test need different names.
struct InputTest : tav::testing::StageFixture {
    Dispatcher& disp = input;
    std::vector<std::string> log;

    // Logs "name:phase" for touches and "name:tap" for taps; returns `stop`.
    void listenTouch(const NodePtr& n, bool stop = false) {
        // Captures a plain pointer in place of the NodePtr, so the listener stored in the node
        // does not keep that same node alive.
        n->addTouchListener([this, n = n.get(), stop](const TouchEvent& e) {
            log.push_back(n->name() + ":" + phaseName(e.phase));
            return stop;
        });
    }
    void listenTap(const NodePtr& n, bool stop = false) {
        n->addTapListener([this, n = n.get(), stop](const TouchEvent&) {
            log.push_back(n->name() + ":tap");
            return stop;
        });
    }
    // Names of the nodes hit at a point, front to back. Groups without a name are left out, so
    // helper groups do not clutter the expected lists.
    std::vector<std::string> hitNames(double x, double y) {
        std::vector<std::string> out;
        for (Node* n : disp.hitTest(x, y))
            if (n->kind() != NodeKind::Group || !n->name().empty()) out.push_back(n->name());
        return out;
    }
};

using Names = std::vector<std::string>;

// On the stage the group's children cover 10..60 and 30..80 and "front" covers 40..50, so (45, 45)
// lies on everything. A group is listed after its children, yet before whatever lies behind it.
TEST_F(InputTest, HitTestGoesFrontToBackWithGroupsAfterTheirChildren) {
    auto back = rect("back", 0, 0, 100, 100);
    auto g = Group::create(stage->screens());
    g->setName("group");
    g->setPosition(10, 10);
    rect("inner1", 0, 0, 50, 50, g.get());
    rect("inner2", 20, 20, 50, 50, g.get());
    auto front = rect("front", 40, 40, 10, 10);

    EXPECT_EQ(hitNames(45, 45), (Names{"front", "inner2", "inner1", "group", "back", "screens", "stage"}));
    // Left of and above the group's children. A group counts as hit only through a child, so it is
    // missing here.
    EXPECT_EQ(hitNames(5, 5), (Names{"back", "screens", "stage"}));
    EXPECT_EQ(hitNames(200, 200), Names{});  // the stage itself has no area
}

// One node in a group, with one thing changed per row.
struct HitCase {
    const char* what;
    std::function<void(Node& node, Group& parent)> setup;
    double x, y;
    bool hit;
};

TEST_F(InputTest, HitTestRespectsVisibilityAlphaShapeAndClipping) {
    // Unless a row changes it, the node covers 10..30 on both axes. With the parent scaled by 2 it
    // covers 20..60, so 55 is inside; with a centre anchor it covers 0..20, so (1, 1) is inside.
    // Alpha matters only at 0, and the hit-testable flag lifts that rule but not invisibility.
    const HitCase cases[] = {
        {"plain", [](Node&, Group&) {}, 15, 15, true},
        {"edge is inside", [](Node&, Group&) {}, 30, 30, true},
        {"outside", [](Node&, Group&) {}, 31, 15, false},
        {"invisible", [](Node& n, Group&) { n.setVisible(false); }, 15, 15, false},
        {"alpha 0", [](Node& n, Group&) { n.setAlpha(0); }, 15, 15, false},
        {"alpha 0 but hit-testable", [](Node& n, Group&) { n.setAlpha(0), n.setHitTestable(true); }, 15, 15, true},
        {"invisible and hit-testable", [](Node& n, Group&) { n.setVisible(false), n.setHitTestable(true); }, 15, 15,
         false},
        {"invisible parent", [](Node&, Group& g) { g.setVisible(false); }, 15, 15, false},
        {"parent alpha 0", [](Node&, Group& g) { g.setAlpha(0); }, 15, 15, false},
        {"parent alpha 0, hit-testable parent", [](Node&, Group& g) { g.setAlpha(0), g.setHitTestable(true); }, 15,
         15, true},
        {"faint parent and node", [](Node& n, Group& g) { g.setAlpha(0.1), n.setAlpha(0.1); }, 15, 15, true},
        {"moved parent", [](Node&, Group& g) { g.setPosition(100, 0); }, 115, 15, true},
        {"scaled parent", [](Node&, Group& g) { g.setScale(2, 2); }, 55, 55, true},
        {"scale 0", [](Node& n, Group&) { n.setScale(0, 0); }, 10, 10, false},
        // Rotated 90 degrees about its top-left (10,10): it now covers x -10..10.
        {"rotated, old place", [](Node& n, Group&) { n.setRotation(90); }, 15, 15, false},
        {"rotated, new place", [](Node& n, Group&) { n.setRotation(90); }, 5, 15, true},
        {"anchor centre", [](Node& n, Group&) { n.setAnchor(0.5, 0.5); }, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = Group::create(stage->screens());
        auto n = rect("n", 10, 10, 20, 20, g.get());
        // Runs with the node already in its parent, so a row may change either of them.
        c.setup(*n, *g);
        auto hits = hitNames(c.x, c.y);
        // The node must be the frontmost hit. When it is missed, its group and the layers above
        // drop out too and the list is empty.
        bool hit = !hits.empty() && hits.front() == "n";
        EXPECT_EQ(hit, c.hit);
        // Takes the row's nodes off the stage, or they would still be hit in the next row.
        g->removeSelf();
    }
}

TEST_F(InputTest, ContainerCutsAwayHitsOutsideItsRectangle) {
    auto box = Container::create(stage->screens(), 50, 50);
    box->setName("box");
    box->setPosition(100, 100);
    // In stage coordinates this covers x 0..300 and y 100..120, while the box shows only 100..150
    // on both axes.
    rect("wide", -100, 0, 300, 20, box.get());

    EXPECT_EQ(hitNames(110, 110), (Names{"wide", "box", "screens", "stage"}));
    EXPECT_EQ(hitNames(90, 110), Names{});   // left of the clip
    EXPECT_EQ(hitNames(160, 110), Names{});  // right of the clip
    // A container has no area of its own either: a point in its rectangle counts only when a child
    // is there.
    EXPECT_EQ(hitNames(120, 140), Names{});  // inside the clip but on nothing
}

TEST_F(InputTest, CircleTakesHitsOnItsDiscOnly) {
    auto c = Circle::create(stage->screens(), 100, 100, 20);
    c->setName("c");
    // 19 points from the centre with a radius of 20. The three hits are the circle and the two
    // layers that hold it.
    EXPECT_EQ(hitNames(100, 119).size(), 3u);
    // 17 points off on both axes is about 24 from the centre, so beyond the radius.
    EXPECT_TRUE(hitNames(117, 117).empty());  // inside the square, outside the disc
}

TEST_F(InputTest, TouchAndTapPropagateSeparately) {
    auto below = rect("below", 0, 0, 100, 100);
    auto above = rect("above", 0, 0, 100, 100);
    listenTouch(below);
    listenTap(below);
    // A tap is a separate event with its own round through the nodes, so stopping the touch phases
    // does not keep it from "below".
    listenTouch(above, /*stop=*/true);  // stops touches, not taps
    listenTap(above, /*stop=*/false);

    disp.tap(50, 50);
    EXPECT_EQ(log, (Names{"above:began", "above:ended", "above:tap", "below:tap"}));
}

TEST_F(InputTest, GroupListenerRunsAfterChildrenAndBeforeNodesBelow) {
    auto below = rect("below", 0, 0, 100, 100);
    auto grp = Group::create(stage->screens());
    grp->setName("grp");
    auto child = rect("child", 0, 0, 50, 50, grp.get());
    listenTap(below);
    listenTap(grp);
    listenTap(child);

    disp.tap(10, 10);
    EXPECT_EQ(log, (Names{"child:tap", "grp:tap", "below:tap"}));

    log.clear();
    // Only "below" reaches this far. The group's listener stays silent because none of its
    // children is hit.
    disp.tap(70, 70);  // not on any child of the group
    EXPECT_EQ(log, (Names{"below:tap"}));

    log.clear();
    // The old listener would still log and let the tap through, so it goes before the stopping one
    // is added.
    grp->removeAllListeners();
    listenTap(grp, /*stop=*/true);
    disp.tap(10, 10);
    EXPECT_EQ(log, (Names{"child:tap", "grp:tap"}));
}

TEST_F(InputTest, TapIsSentRightAfterEndedOnlyWithinTenPoints) {
    auto r = rect("r", 0, 0, 200, 200);
    listenTouch(r);
    listenTap(r);

    disp.touchBegan(10, 10);
    disp.touchMoved(30, 30);
    // 6 and 8 points off the start make exactly 10, which still counts. The detour to (30, 30)
    // does not matter: only the start and end points are compared.
    disp.touchEnded(16, 18);  // back to 10 points from the start
    EXPECT_EQ(log, (Names{"r:began", "r:moved", "r:ended", "r:tap"}));

    log.clear();
    disp.touchBegan(10, 10);
    // 10.5 points from the start, just over the limit, so "ended" comes without a tap.
    disp.touchEnded(10, 20.5);
    EXPECT_EQ(log, (Names{"r:began", "r:ended"}));

    log.clear();
    disp.touchBegan(10, 10);
    // A cancelled touch gives no tap, although the finger did not move.
    disp.touchCancelled();
    EXPECT_EQ(log, (Names{"r:began", "r:cancelled"}));
    EXPECT_FALSE(disp.touchActive());

    log.clear();
    disp.touchBegan(10, 10);
    disp.touchBegan(50, 50);  // began again without an end: the first is cancelled
    disp.touchEnded(50, 50);
    disp.touchMoved(50, 50);  // after the end: nobody hears it
    EXPECT_EQ(log, (Names{"r:began", "r:cancelled", "r:began", "r:ended", "r:tap"}));
}

TEST_F(InputTest, EventsCarryStartPointIdAndTime) {
    auto r = rect("r", 0, 0, 200, 200);
    std::vector<TouchEvent> seen;
    r->addTouchListener([&](const TouchEvent& e) {
        seen.push_back(e);
        return true;
    });
    // Moves the time away from the start, so an event whose time was never filled in would stand
    // out.
    loop.advance(100);
    disp.touchBegan(5, 6, 3);
    // Other coordinates than at the start, so the check can tell the current point from the start
    // point.
    disp.touchMoved(50, 60, 3);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].x, 50);
    EXPECT_EQ(seen[1].y, 60);
    EXPECT_EQ(seen[1].xStart, 5);
    EXPECT_EQ(seen[1].yStart, 6);
    EXPECT_EQ(seen[1].id, 3);
    EXPECT_EQ(seen[1].target, r.get());
    EXPECT_DOUBLE_EQ(seen[1].time, loop.now());
}

TEST_F(InputTest, FocusHolderGetsEveryLaterPhaseWhereverTheFingerGoes) {
    auto other = rect("other", 100, 0, 100, 100);
    auto r = rect("r", 0, 0, 100, 100);
    listenTouch(other);
    r->addTouchListener([&](const TouchEvent& e) {
        log.push_back(std::string("r:") + phaseName(e.phase));
        if (e.phase == TouchPhase::Began) disp.setFocus(r.get(), e.id);
        return false;  // focus, not the return value, keeps the touch
    });

    disp.touchBegan(50, 50);
    EXPECT_EQ(disp.focus(), r.get());
    // This point lies on "other" and no longer on "r", but the focus set during "began" decides.
    disp.touchMoved(150, 50);
    disp.touchEnded(150, 50);
    EXPECT_EQ(log, (Names{"r:began", "r:moved", "r:ended"}));
    EXPECT_EQ(disp.focus(), nullptr);  // focus lasts one touch

    log.clear();
    disp.touchBegan(50, 50);
    // Without focus the rest of the touch goes by position again. So "other" hears a "moved"
    // without having heard the "began".
    disp.releaseFocus();
    disp.touchMoved(150, 50);
    EXPECT_EQ(log, (Names{"r:began", "other:moved"}));
}

TEST_F(InputTest, HandOverCancelsThePreviousReceiversAndFeedsTheNewHolder) {
    auto scroller = rect("scroller", 0, 0, 300, 300);
    auto row = rect("row", 0, 0, 300, 50);
    auto cell = rect("cell", 0, 0, 50, 50);
    listenTouch(scroller);
    listenTouch(row);
    cell->addTouchListener([&](const TouchEvent& e) {
        log.push_back(std::string("cell:") + phaseName(e.phase));
        // The hand-over happens inside the cell's own "moved", so its "cancelled" follows at once.
        // The row is cancelled as well because it had heard the "began".
        if (e.phase == TouchPhase::Moved) disp.handOver(scroller.get(), e);
        return false;
    });

    disp.touchBegan(10, 10);
    disp.touchMoved(10, 40);
    // This is the first move that reaches the scroller: the one at (10, 40), which set off the
    // hand-over, is not sent to it again.
    disp.touchMoved(10, 200);
    disp.touchEnded(10, 200);
    EXPECT_EQ(log, (Names{"cell:began", "row:began", "scroller:began", "cell:moved",
                          // the hand-over: the earlier receivers are cancelled, not the new holder
                          "cell:cancelled", "row:cancelled", "scroller:moved", "scroller:ended"}));
}

TEST_F(InputTest, HandOverFromAFocusHolderCancelsOnlyIt) {
    auto a = rect("a", 0, 0, 100, 100);
    auto b = rect("b", 0, 0, 100, 100);
    listenTouch(a);
    b->addTouchListener([&](const TouchEvent& e) {
        log.push_back(std::string("b:") + phaseName(e.phase));
        // Setting focus here also keeps the "began" from "a", although the listener returns false.
        // So "b" is the only receiver to cancel later.
        if (e.phase == TouchPhase::Began) disp.setFocus(b.get(), e.id);
        if (e.phase == TouchPhase::Moved) disp.handOver(a.get(), e);
        return false;
    });
    disp.touchBegan(10, 10);
    disp.touchMoved(20, 20);
    // The new holder starts with "ended": it gets neither a "began" nor the move that led to the
    // hand-over.
    disp.touchEnded(20, 20);
    EXPECT_EQ(log, (Names{"b:began", "b:moved", "b:cancelled", "a:ended"}));
    EXPECT_EQ(disp.focus(), nullptr);
}

TEST_F(InputTest, FocusOnARemovedNodeDropsTheRestOfTheTouch) {
    auto below = rect("below", 0, 0, 100, 100);
    auto r = rect("r", 0, 0, 100, 100);
    listenTouch(below);
    r->addTouchListener([&](const TouchEvent& e) {
        disp.setFocus(r.get(), e.id);
        return true;
    });
    disp.touchBegan(10, 10);
    // Only takes the node off the stage; the test's own pointer still holds it. The rest of the
    // touch is dropped, not passed on to the node behind.
    r->removeSelf();
    disp.touchEnded(10, 10);
    EXPECT_TRUE(log.empty());  // "below" never saw the began: no stray ended
}

TEST_F(InputTest, BlockedModeLetsOnlyTheTopLayerReceive) {
    auto screen = rect("screen", 0, 0, 320, 480);
    auto bar = rect("bar", 0, 0, 320, 40, stage->top());
    listenTap(screen);
    listenTap(bar);

    disp.setBlocked(true);
    // Below the bar, which ends at y 40, so only the blocked screen is there and nobody hears the
    // tap.
    disp.tap(10, 100);
    // Here both lie under the finger and just the bar, being in the top layer, hears it.
    disp.tap(10, 10);
    EXPECT_EQ(log, (Names{"bar:tap"}));

    log.clear();
    disp.setBlocked(false);
    disp.tap(10, 10);
    EXPECT_EQ(log, (Names{"bar:tap", "screen:tap"}));
}

// A transition that starts while a finger is down: what it cuts off gets
// "cancelled" at once (nothing later could reach it), the top layer keeps
// the touch, and nothing is sent twice.
TEST_F(InputTest, BlockingCancelsATouchInProgressBelowTheTopLayer) {
    // Runs once with the screen as focus holder and once as a plain receiver; the log must be the
    // same in both.
    for (bool focused : {true, false}) {
        SCOPED_TRACE(focused ? "focus holder" : "receivers");
        log.clear();
        auto screen = rect("screen", 0, 0, 320, 480);
        auto bar = rect("bar", 0, 0, 320, 40, stage->top());
        listenTouch(bar);
        screen->addTouchListener([&, s = screen.get()](const TouchEvent& e) {
            log.push_back(std::string("screen:") + phaseName(e.phase));
            if (focused && e.phase == TouchPhase::Began) disp.setFocus(s, e.id);
            return false;
        });
        disp.touchBegan(10, 10);
        disp.setBlocked(true);
        // Blocking again while blocked must not send a second "cancelled".
        disp.setBlocked(true);
        // The bar hears this even in the round where the screen held the focus, since cancelling
        // the screen also ended its focus.
        disp.touchMoved(10, 12);
        disp.touchEnded(10, 12);
        disp.setBlocked(false);
        EXPECT_EQ(log, (Names{"bar:began", "screen:began", "screen:cancelled", "bar:moved", "bar:ended"}));
        EXPECT_EQ(disp.focus(), nullptr);
        screen->removeSelf();
        bar->removeSelf();
    }

    // Blocking from the touch's own "ended" (a button that starts a go-to)
    // cancels nothing: that touch is over.
    log.clear();
    auto button = rect("button", 0, 0, 100, 100);
    button->addTouchListener([&](const TouchEvent& e) {
        log.push_back(std::string("button:") + phaseName(e.phase));
        // Blocks from inside the dispatch of "ended", so the log would show a "cancelled" if the
        // touch still counted as running.
        if (e.phase == TouchPhase::Ended) disp.setBlocked(true);
        return true;
    });
    disp.touchBegan(10, 10);
    disp.touchEnded(10, 10);
    EXPECT_EQ(log, (Names{"button:began", "button:ended"}));
    disp.setBlocked(false);
}

TEST_F(InputTest, QueuedTouchesArriveInTheNextFramesInputPhase) {
    auto r = rect("r", 0, 0, 100, 100);
    listenTouch(r);
    listenTap(r);
    // A marker from a later phase of the frame: the touches must stand before it in the log.
    loop.addPhaseHook(Phase::Tweens, [&] { log.push_back("tweens"); });

    disp.queueTouch(TouchPhase::Began, 10, 10);
    // Both phases wait for the same frame and keep their order. The end is less than 3 points from
    // the start, so a tap follows.
    disp.queueTouch(TouchPhase::Ended, 12, 12);
    EXPECT_TRUE(log.empty());
    loop.advance(Loop::kFrameMs);
    EXPECT_EQ(log, (Names{"r:began", "r:ended", "r:tap", "tweens"}));
}

TEST_F(InputTest, AThrowingListenerIsReportedAndTheEventGoesOn) {
    auto below = rect("below", 0, 0, 100, 100);
    auto r = rect("r", 0, 0, 100, 100);
    listenTap(below);
    // The return type has to be written out, because a body that only throws would be deduced as
    // void.
    r->addTapListener([](const TouchEvent&) -> bool { throw std::runtime_error("boom"); });
    std::string msg;
    loop.setUncaughtErrorListener([&](const UncaughtError& e) {
        msg = e.message;
        return true;
    });
    disp.tap(10, 10);
    EXPECT_EQ(msg, "boom");
    // A listener that throws has not stopped the event, so the node behind still gets its tap.
    EXPECT_EQ(log, (Names{"below:tap"}));
}

TEST_F(InputTest, AListenerThatRemovesTheNodeBelowIsSafe) {
    auto below = rect("below", 0, 0, 100, 100);
    auto r = rect("r", 0, 0, 100, 100);
    listenTap(below);
    r->addTapListener([&](const TouchEvent&) {
        // "below" was under the finger when the tap began, but it is gone before its turn.
        // Resetting the pointer drops the test's own hold on it, so the dispatcher cannot rely on
        // the test to keep it alive.
        below->removeSelf();
        below.reset();
        return false;
    });
    disp.tap(10, 10);
    EXPECT_TRUE(log.empty());
}

TEST_F(InputTest, KeysAreAskedNewestFirstUntilOneConsumes) {
    int oldId = disp.addKeyListener([&](const input::KeyEvent& k) {
        log.push_back("old:" + k.keyName + ":" + k.phase);
        return false;
    });
    int newId = disp.addKeyListener([&](const input::KeyEvent& k) {
        log.push_back("new:" + k.keyName + ":" + k.phase);
        // Consumes the release but not the press, so both outcomes show with the same pair of
        // listeners.
        return k.phase == "up";
    });
    // Nobody consumed it, so both were asked, the newer one first, and the result is false.
    EXPECT_FALSE(disp.sendKey("back", "down"));
    // The newer listener consumes it, so the result is true and the older one is not asked.
    EXPECT_TRUE(disp.sendKey("back", "up"));
    EXPECT_EQ(log, (Names{"new:back:down", "old:back:down", "new:back:up"}));

    log.clear();
    disp.removeListener(newId);
    EXPECT_FALSE(disp.sendKey("back", "up"));
    EXPECT_EQ(log, (Names{"old:back:up"}));
    disp.removeListener(oldId);
    EXPECT_FALSE(disp.sendKey("back", "up"));
}

TEST_F(InputTest, SystemAndDeviceEventsReachTheirListenersInOrder) {
    disp.addSystemListener([&](const input::SystemEvent& e) { log.push_back("sys1:" + e.type + e.url); });
    int second = disp.addSystemListener([&](const input::SystemEvent& e) {
        log.push_back("sys2:" + e.type);
        // Called during a dispatch on purpose: an unknown id must not disturb the round that is
        // running.
        disp.removeListener(0);  // unknown ids are ignored
    });
    disp.addMemoryWarningListener([&] { log.push_back("memory"); });
    disp.addResizeListener([&] { log.push_back("resize"); });
    disp.addOrientationListener([&](const input::OrientationEvent& e) { log.push_back(e.type); });
    disp.addAccelerometerListener([&](const input::AccelerometerEvent& e) {
        log.push_back(e.isShake ? "shake" : "tilt");
    });

    disp.sendSystem({"applicationOpen", "tavrin://x"});
    // From here the second listener stays silent, so the suspend event appears once in the log.
    disp.removeListener(second);
    disp.sendSystem({"applicationSuspend", ""});
    disp.sendMemoryWarning();
    disp.sendResize();
    disp.sendOrientation({"landscapeLeft"});
    disp.sendAccelerometer({0, 0, 1, true});
    EXPECT_EQ(log, (Names{"sys1:applicationOpentavrin://x", "sys2:applicationOpen", "sys1:applicationSuspend",
                          "memory", "resize", "landscapeLeft", "shake"}));
}

TEST_F(InputTest, AListenerRemovedDuringDispatchIsNotCalled) {
    // Captured by reference because the first listener is added before the second one's id exists.
    // By the time the warning is sent it holds the real id.
    int b = 0;
    disp.addMemoryWarningListener([&] {
        log.push_back("a");
        // Listeners run in the order they were added, so "b" is removed after the round has begun
        // but before its turn, and must then be skipped.
        disp.removeListener(b);
    });
    b = disp.addMemoryWarningListener([&] { log.push_back("b"); });
    disp.sendMemoryWarning();
    EXPECT_EQ(log, (Names{"a"}));
}

} // namespace
