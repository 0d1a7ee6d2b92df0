/*
 * Checks the display tree: how nodes are placed, measured, reordered, removed and marked as
 * changed. A node's position, rotation, scale and anchor make a transform that chains through its
 * parents to content coordinates, and group bounds are gathered from the visible children in the
 * same way. Removal is final and spreads down the subtree, even for nodes a test still holds by
 * shared pointer. Tests build their nodes under the fixture's stage, whose screens layer sits at
 * the origin, so parent and content bounds agree for its direct children.
 */
#include "platform/display/Node.h"

#include "support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tav;

namespace {

using NodeTest = tav::testing::StageFixture;

// Compared with a small tolerance because rotation goes through sines and cosines, which do not
// give exact zeros at 90 degrees.
void expectBounds(const Bounds& b, double xMin, double yMin, double xMax, double yMax) {
    EXPECT_NEAR(b.xMin, xMin, 1e-9);
    EXPECT_NEAR(b.yMin, yMin, 1e-9);
    EXPECT_NEAR(b.xMax, xMax, 1e-9);
    EXPECT_NEAR(b.yMax, yMax, 1e-9);
}

// Names in child order, which is also the stacking order: the last one is on top.
std::vector<std::string> childNames(const Group& g) {
    std::vector<std::string> out;
    for (auto& c : g.children()) out.push_back(c->name());
    return out;
}

// A 40 x 20 rectangle placed at (100, 50) by its anchor, then turned and
// scaled about that anchor; its bounds on the stage.
struct PlaceCase {
    // The anchor is a fraction of the size, with 0,0 the top left corner and 1,1 the bottom right.
    // With 0.25, 0.25 the box starts 10 left of and 5 above the position, at (90, 45). Turned 90
    // degrees about its centre, 40 x 20 becomes 20 x 40 around (100, 50), giving 90 to 110 by 30
    // to 70.
    double ax, ay, rotation, sx, sy;
    double xMin, yMin, xMax, yMax;
};

TEST_F(NodeTest, AnchorRotationAndScaleApplyAboutTheAnchorPoint) {
    const PlaceCase cases[] = {
        {0, 0, 0, 1, 1, 100, 50, 140, 70},
        {0.5, 0.5, 0, 1, 1, 80, 40, 120, 60},
        {1, 1, 0, 1, 1, 60, 30, 100, 50},
        {0, 0, 0, 2, 0.5, 100, 50, 180, 60},
        {0.5, 0.5, 0, 2, 2, 60, 30, 140, 70},
        {0, 0, 90, 1, 1, 80, 50, 100, 90},    // clockwise: the box swings down and left
        {0.5, 0.5, 90, 1, 1, 90, 30, 110, 70},
        {0, 0, 180, 1, 1, 60, 30, 100, 50},
        {0.25, 0.25, 0, 1, 1, 90, 45, 130, 65},  // no rounding
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("anchor " + std::to_string(c.ax) + " rotation " + std::to_string(c.rotation));
        auto r = rect("r", 100, 50, 40, 20);
        r->setAnchor(c.ax, c.ay);
        r->setRotation(c.rotation);
        r->setScale(c.sx, c.sy);
        expectBounds(r->contentBounds(), c.xMin, c.yMin, c.xMax, c.yMax);
        expectBounds(r->parentBounds(), c.xMin, c.yMin, c.xMax, c.yMax);  // the screens layer is at 0,0
        r->removeSelf();
    }
}

TEST_F(NodeTest, PointsConvertBothWaysThroughNestedTransforms) {
    // Two levels with uneven scales and different rotations, so that a wrong order of
    // multiplication or inversion would not cancel out by chance.
    auto outer = Group::create(stage->screens());
    outer->setPosition(30, 40);
    outer->setRotation(30);
    outer->setScale(1.5, 0.75);
    auto inner = Group::create(outer.get());
    inner->setPosition(-10, 5);
    inner->setRotation(-75);
    auto r = rect("r", 7, 9, 10, 10, inner.get());
    r->setAnchor(0.5, 0.5);
    r->setScale(2, 3);

    for (Point p : {Point{0, 0}, Point{5, -5}, Point{123.25, 0.5}}) {
        Point c = r->localToContent(p.x, p.y);
        Point back = r->contentToLocal(c.x, c.y);
        EXPECT_NEAR(back.x, p.x, 1e-9);
        EXPECT_NEAR(back.y, p.y, 1e-9);
    }
    // The anchor sits at the node's position in its parent.
    Point anchor = r->localToContent(0, 0);
    Point viaParent = inner->localToContent(7, 9);
    EXPECT_NEAR(anchor.x, viaParent.x, 1e-9);
    EXPECT_NEAR(anchor.y, viaParent.y, 1e-9);

    // A simple case by hand: 90 degrees clockwise maps local +x to content +y.
    auto g = Group::create(stage->screens());
    g->setPosition(100, 100);
    g->setRotation(90);
    Point q = g->localToContent(10, 0);
    EXPECT_NEAR(q.x, 100, 1e-9);
    EXPECT_NEAR(q.y, 110, 1e-9);
}

TEST_F(NodeTest, GroupBoundsCoverVisibleChildrenAndContainersTheirClip) {
    auto g = Group::create(stage->screens());
    g->setPosition(10, 20);
    rect("a", 0, 0, 10, 10, g.get());
    rect("b", 30, 40, 10, 0.25, g.get());
    auto hidden = rect("hidden", 500, 500, 10, 10, g.get());
    // Placed far away so that counting it by mistake would plainly stretch the bounds.
    hidden->setVisible(false);
    auto sub = Group::create(g.get());
    sub->setPosition(-5, 0);
    sub->setScale(2, 2);
    rect("c", 0, 0, 1, 1, sub.get());

    // Child a covers 0 to 10 both ways and b reaches 40 by 40.25. The unit square c, doubled by
    // its group at -5, covers -5 to -3, which sets the left edge. The width is therefore 45, and
    // the group's position (10, 20) is added for the content bounds below.
    expectBounds(g->localBounds(), -5, 0, 40, 40.25);
    EXPECT_NEAR(g->width(), 45, 1e-9);
    EXPECT_NEAR(g->height(), 40.25, 1e-9);
    expectBounds(g->contentBounds(), 5, 20, 50, 60.25);
    expectBounds(g->parentBounds(), 5, 20, 50, 60.25);

    auto box = Container::create(stage->screens(), 50, 30);
    box->setPosition(100, 100);
    box->setAnchor(0.5, 0.5);
    rect("wide", -200, 0, 1000, 10, box.get());
    // The clip is measured from the anchor, here the centre of the 50 x 30 box, and the child that
    // is 1000 wide has no effect on it.
    expectBounds(box->clipRect(), -25, -15, 25, 15);
    expectBounds(box->contentBounds(), 75, 85, 125, 115);
    EXPECT_EQ(box->width(), 50);
    // A group holding the container is as big as the clip, not the child.
    auto holder = Group::create(stage->screens());
    holder->insert(box);
    expectBounds(holder->contentBounds(), 75, 85, 125, 115);

    auto empty = Group::create(stage->screens());
    // A group without children has size zero, not inverted or infinite bounds.
    EXPECT_EQ(empty->width(), 0);
}

TEST_F(NodeTest, RemoveSelfMarksTheSubtreeDeadEvenWhileHeld) {
    auto g = Group::create(stage->screens());
    auto inner = Group::create(g.get());
    auto leaf = rect("leaf", 0, 0, 10, 10, inner.get());
    int hooks = 0;
    leaf->onRemoved([&] { hooks++; });
    leaf->addTapListener([](const TouchEvent&) { return true; });
    int fired = 0;
    // Fires once after 10 ms and is tied to leaf by a weak pointer. The test still holds leaf, so
    // that pointer does not expire; the timer has to be dropped because the node is dead.
    loop.setTimer(10, [&] { fired++; }, 1, leaf->weak_from_this());
    EXPECT_TRUE(leaf->isOnStage());

    g->removeSelf();
    EXPECT_FALSE(g->isAlive());
    EXPECT_FALSE(inner->isAlive());
    EXPECT_FALSE(leaf->isAlive());
    EXPECT_FALSE(leaf->isOnStage());
    EXPECT_EQ(hooks, 1);
    EXPECT_FALSE(leaf->hasTapListeners());
    EXPECT_EQ(stage->screens()->numChildren(), 0u);
    loop.advance(50);
    EXPECT_EQ(fired, 0);

    // A dead node stays dead: no re-insertion, no new listeners.
    stage->screens()->insert(g);
    EXPECT_EQ(stage->screens()->numChildren(), 0u);
    // Listener ids are non-zero, and 0 says that nothing was added.
    EXPECT_EQ(leaf->addTapListener([](const TouchEvent&) { return true; }), 0);
    g->removeSelf();  // twice is harmless
    // The removal hook ran once, and neither the refused insertion nor the second removeSelf ran
    // it again.
    EXPECT_EQ(hooks, 1);
}

TEST_F(NodeTest, OnStageNeedsALiveStageAtTheRoot) {
    auto loose = Group::create();
    auto r = rect("r", 0, 0, 1, 1, loose.get());
    EXPECT_FALSE(r->isOnStage());
    EXPECT_EQ(r->stage(), nullptr);
    // Inserting the root of a loose tree is enough: the stage is found by walking up the parents,
    // so r is on stage without being touched.
    stage->top()->insert(loose);
    EXPECT_TRUE(r->isOnStage());
    EXPECT_EQ(r->stage(), stage.get());
}

TEST_F(NodeTest, InsertAtIndexAndDepthChanges) {
    auto g = Group::create(stage->screens());
    auto a = rect("a", 0, 0, 1, 1, g.get());
    auto b = rect("b", 0, 0, 1, 1, g.get());
    auto c = rect("c", 0, 0, 1, 1, g.get());
    using V = std::vector<std::string>;

    auto d = rect("d", 0, 0, 1, 1);
    // Inserting a node that already has a parent moves it, so it leaves its old parent's list and
    // never has two.
    g->insert(1, d);  // taken from the screens layer
    EXPECT_EQ(childNames(*g), (V{"a", "d", "b", "c"}));
    EXPECT_EQ(d->parent(), g.get());
    EXPECT_EQ(stage->screens()->indexOf(d.get()), -1);

    // The node is taken out before the index is applied. From a, d, b, c that leaves d, b, c, and
    // index 2 then puts a between b and c.
    g->insert(2, a);  // moved within the group: ends at the index asked for
    EXPECT_EQ(childNames(*g), (V{"d", "b", "a", "c"}));
    g->insert(0, c);
    EXPECT_EQ(childNames(*g), (V{"c", "d", "b", "a"}));
    g->insert(99, c);  // past the end: on top
    EXPECT_EQ(childNames(*g), (V{"d", "b", "a", "c"}));

    b->toFront();
    EXPECT_EQ(childNames(*g), (V{"d", "a", "c", "b"}));
    b->toBack();
    EXPECT_EQ(childNames(*g), (V{"b", "d", "a", "c"}));
    EXPECT_EQ(g->indexOf(a.get()), 2);

    // A group cannot go inside itself or its own children.
    auto inner = Group::create(g.get());
    // The request is ignored and g keeps its parent; a cycle would make any walk up the parents
    // endless.
    inner->insert(g);
    EXPECT_EQ(g->parent(), stage->screens());
}

TEST_F(NodeTest, SettersBumpTheRevisionOnlyOnChange) {
    auto r = rect("r", 0, 0, 10, 10);
    // The revision tells others that a node has changed, so setting a value it already has must
    // leave it alone. The three calls below repeat the defaults.
    auto rev = r->revision();
    r->setX(0);
    r->setAlpha(1);
    r->setAnchor(0, 0);
    EXPECT_EQ(r->revision(), rev);
    r->setX(0.5);
    EXPECT_GT(r->revision(), rev);
    r->setAlpha(3);  // clamped
    EXPECT_EQ(r->alpha(), 1);

    auto g = Group::create(stage->screens());
    g->setWidth(50);  // groups take their size from their children
    EXPECT_EQ(g->width(), 0);
}

TEST_F(NodeTest, GreyscaleLayerAndFilterSlotAreSetApart) {
    auto r = rect("r", 0, 0, 10, 10);
    EXPECT_FALSE(r->filtered());
    // The greyscale amount and the filter are separate state, and filtered() is true when either
    // is in effect.
    r->setFilter(Filter{FilterKind::Brightness, 1});
    r->setGreyscale(1);
    EXPECT_TRUE(r->filtered());
    // Changing one leaves the other as it was.
    r->setFilterIntensity(0.25);
    EXPECT_DOUBLE_EQ(r->greyscale(), 1);
    r->setGreyscale(0.5);
    EXPECT_EQ(r->filter(), (Filter{FilterKind::Brightness, 0.25}));
    r->clearFilter();
    EXPECT_DOUBLE_EQ(r->greyscale(), 0.5);
    EXPECT_TRUE(r->filtered());
    // Replacing the filter with one of another kind must not reset the greyscale amount either.
    r->setFilter(Filter{FilterKind::Blur, 0, 4, 3});
    EXPECT_DOUBLE_EQ(r->greyscale(), 0.5);

    // Clamped to 0..1 (NaN is none); the same value changes nothing.
    const struct {
        // NaN needs its own handling because it fails both comparisons of an ordinary clamp and
        // would pass through unchanged.
        double in, out;
    } cases[] = {{2, 1}, {-1, 0}, {std::nan(""), 0}, {0.3, 0.3}};
    for (const auto& c : cases) {
        r->setGreyscale(c.in);
        EXPECT_DOUBLE_EQ(r->greyscale(), c.out) << c.in;
    }
    // The last case left the amount at 0.3, so setting 0.3 again must not count as a change.
    const auto rev = r->revision();
    r->setGreyscale(0.3);
    EXPECT_EQ(r->revision(), rev);
    r->setGreyscale(0);
    r->clearFilter();
    EXPECT_FALSE(r->filtered());
}

} // namespace
