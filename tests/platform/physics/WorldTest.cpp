// The physics world on the virtual clock: joints that settle where they
// should, impulses and velocities, dragging by a target joint, bodies that
// follow and leave with their nodes, and the frame contract.

#include "PhysicsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tav::testing {
namespace {

using namespace physics;

struct Physics : PhysicsFixture {};

// --- joints that settle ---------------------------------------------------------

TEST_F(Physics, DistanceJointsHoldABallWhereTheyShould) {
    // A ball hung 60 points under a static anchor, under gravity 9.8 m/s^2.
    // A spring of f Hz stretches by g / (2 pi f)^2 metres at rest.
    struct Case {
        const char* name;
        double frequency, dampingRatio, length;
        double restBelowAnchor;  // points
    };
    const double w = 2 * kPi * 2;
    const Case cases[] = {
        {"rigid rod", 0, 0, 60, 60},
        {"spring of 2 Hz", 2, 0.7, 60, 60 + 9.8 / (w * w) * 30},
        {"pin (length 0)", 0, 0, 0, 0},
        {"sprung pin (length 0)", 2, 0.7, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto anchor = wall(100, 50, 10, 10);
        BodyDef def;
        def.density = 2;
        def.linearDamping = 3;  // so a rod's swing dies down
        // Start off to the side and short of the rest point, so the joint has
        // to pull the ball across and down.
        auto b = ball(130, 80, 10, def);
        auto j = world->newDistanceJoint(anchor, b, 105, 55, 130, 80);
        ASSERT_TRUE(j);
        j->setLength(c.length);
        j->setFrequency(c.frequency);
        j->setDampingRatio(c.dampingRatio);
        EXPECT_EQ(j->length(), c.length);
        seconds(6);
        EXPECT_NEAR(b->x(), 105, 0.5);
        EXPECT_NEAR(b->y(), 55 + c.restBelowAnchor, 0.5);
        EXPECT_LT(std::hypot(b->linearVelocity().x, b->linearVelocity().y), 1);
        // The node is where the body is.
        EXPECT_DOUBLE_EQ(b->node()->x(), b->x());
        EXPECT_DOUBLE_EQ(b->node()->y(), b->y());
        anchor->node()->removeSelf();
        b->node()->removeSelf();
        EXPECT_FALSE(j->exists());
    }
    EXPECT_EQ(world->bodyCount(), 0u);
    EXPECT_EQ(world->jointCount(), 0u);
}

TEST_F(Physics, ALabelPinnedByALengthZeroJointRidesOnItsBall) {
    // The chooser's pair: a ball and a label box held at its centre, without
    // gravity, the ball thrown across the screen.
    world->setGravity(0, 0);
    BodyDef heavy;
    heavy.density = 13.5;
    auto b = ball(60, 200, 39.5, heavy);
    auto label = Rect::create(stage->screens(), 30, 192, 60, 16);
    BodyDef light;
    light.density = 1.0875;
    light.fixedRotation = true;
    auto lb = world->addBody(label, light);
    ASSERT_TRUE(lb);
    // The label's origin is its top-left corner: pin its centre to the ball's.
    auto j = world->newDistanceJoint(b, lb, 60, 200, 60, 200);
    ASSERT_TRUE(j);
    j->setLength(0);
    b->setLinearVelocity(150, -60);
    for (int i = 0; i < 90; ++i) {
        frames(1);
        EXPECT_NEAR(lb->center().x, b->center().x, 1.0) << "frame " << i;
        EXPECT_NEAR(lb->center().y, b->center().y, 1.0) << "frame " << i;
    }
    EXPECT_GT(b->x(), 180);
    EXPECT_NEAR(label->x() + 30, b->x(), 1.0);
    EXPECT_NEAR(label->y() + 8, b->y(), 1.0);
    EXPECT_EQ(label->rotation(), 0);
}

TEST_F(Physics, ATargetJointBringsABallToItsTargetAndKeepsItsSettings) {
    world->setGravity(0, 0);
    auto b = ball(50, 50, 12);
    auto j = world->newTargetJoint(b, 50, 50);
    ASSERT_TRUE(j);
    // Box2D 2.4 leaves a mouse joint with no spring at all; ours has one.
    EXPECT_EQ(j->frequency(), TargetJoint::kDefaultFrequency);
    EXPECT_EQ(j->dampingRatio(), TargetJoint::kDefaultDampingRatio);
    EXPECT_NEAR(j->maxForce(), 1000 * b->mass(), 1e-3);
    j->setTarget(250, 400);
    EXPECT_NEAR(j->target().x, 250, 1e-4);
    seconds(3);
    EXPECT_NEAR(b->x(), 250, 0.5);
    EXPECT_NEAR(b->y(), 400, 0.5);

    // A weak joint (the chooser's elastic pull) moves a ball slowly but
    // surely; its settings stay as set.
    j->setMaxForce(0.7);
    j->setFrequency(2.5);
    j->setDampingRatio(0.506);
    j->setCollideConnected(true);
    j->setTarget(150, 400);
    seconds(1);
    const double moved = 250 - b->x();
    EXPECT_GT(moved, 0.5);
    EXPECT_LT(moved, 40);
    EXPECT_EQ(j->maxForce(), static_cast<float>(0.7));
    EXPECT_EQ(j->frequency(), 2.5);
    EXPECT_EQ(j->dampingRatio(), 0.506);
    EXPECT_TRUE(j->collideConnected());
    EXPECT_EQ(j->bodyB(), b);
    EXPECT_EQ(j->bodyA(), nullptr);
    // The pull shows as a reaction force towards the target.
    EXPECT_LT(j->reactionForce().x, 0);
}

// --- impulses and velocities --------------------------------------------------

TEST_F(Physics, AnImpulseMovesABallTheExpectedWay) {
    world->setGravity(0, 0);
    BodyDef def;
    def.density = 2;
    auto b = ball(100, 100, 15, def);
    const double m = circleMass(15, 2);
    EXPECT_NEAR(b->mass(), m, m * 1e-4);

    // 3 N s at the centre: a straight run of 3 / m metres per second.
    b->applyLinearImpulse(3, 0, 100, 100);
    seconds(1);
    const double v = 3 / m * 30;  // points per second
    EXPECT_NEAR(b->linearVelocity().x, v, 0.01 * v);
    EXPECT_NEAR(b->x(), 100 + v, 0.02 * v);
    EXPECT_NEAR(b->y(), 100, 1e-3);
    EXPECT_NEAR(b->rotation(), 0, 1e-3);

    // Pushing the top of the ball to the right spins it clockwise, which is
    // a growing rotation on screen.
    b->setLinearVelocity(0, 0);
    const Point c = b->center();
    b->applyLinearImpulse(1, 0, c.x, c.y - 15);
    frames(30);
    EXPECT_GT(b->angularVelocity(), 0);
    EXPECT_GT(b->node()->rotation(), 10);
    EXPECT_EQ(b->node()->rotation(), b->rotation());

    // Linear damping of 1/s: the run is about (1 - 1/e) of the undamped one.
    def.linearDamping = 1;
    auto damped = ball(100, 300, 15, def);
    damped->applyLinearImpulse(3, 0, 100, 300);
    seconds(1);
    EXPECT_NEAR(damped->x() - 100, v * (1 - std::exp(-1.0)), 0.03 * v);
}

TEST_F(Physics, GravityVelocitiesAndBodyKinds) {
    // Default gravity: 9.8 m/s^2 down the screen, 30 points per metre.
    auto falling = ball(50, 20, 8);
    auto still = ball(150, 20, 8);
    still->setType(BodyType::Static);
    BodyDef kin;
    kin.type = BodyType::Kinematic;
    auto moving = ball(250, 20, 8, kin);
    moving->setLinearVelocity(0, 60);
    auto floating = ball(300, 20, 8);
    floating->setGravityScale(0);
    seconds(1);
    EXPECT_NEAR(falling->y() - 20, 0.5 * 9.8 * 30, 0.03 * 147);
    EXPECT_NEAR(falling->linearVelocity().y, 9.8 * 30, 0.5);
    EXPECT_EQ(still->y(), 20);
    EXPECT_NEAR(moving->y(), 80, 0.5);
    EXPECT_NEAR(floating->y(), 20, 1e-3);

    floating->setAngularVelocity(90);
    seconds(1);
    EXPECT_NEAR(floating->rotation(), 90, 1);
    EXPECT_NEAR(floating->angularVelocity(), 90, 0.01);
}

// --- dragging -------------------------------------------------------------------

TEST_F(Physics, DragByATargetJointFollowsTheFinger) {
    world->setGravity(0, 0);
    auto b = ball(100, 100, 20);
    auto node = b->node();
    TargetJointPtr drag;
    node->addTouchListener([&](const TouchEvent& e) {
        switch (e.phase) {
        case TouchPhase::Began:
            input.setFocus(node.get(), e.id);
            drag = world->newTargetJoint(b, e.x, e.y);
            break;
        case TouchPhase::Moved:
            if (drag) drag->setTarget(e.x, e.y);
            break;
        default:
            if (drag) drag->remove();
            input.releaseFocus(e.id);
            break;
        }
        return true;
    });

    // Grabbed 10 points right of its centre and pulled across the screen.
    input.touchBegan(110, 100);
    frames(1);
    ASSERT_TRUE(drag && drag->exists());
    for (int i = 1; i <= 20; ++i) {
        input.touchMoved(110 + i * 5, 100 + i * 10);
        frames(1);
        // It trails the finger, never runs away from it.
        EXPECT_LT(std::hypot(b->x() + 10 - (110 + i * 5), b->y() - (100 + i * 10)), 60) << "move " << i;
    }
    seconds(1);
    // The grabbed point (10 points right of the centre, turned with the
    // ball) sits under the finger.
    const double turn = b->rotation() / 180 * kPi;
    EXPECT_NEAR(b->x() + 10 * std::cos(turn), 210, 1.0);
    EXPECT_NEAR(b->y() + 10 * std::sin(turn), 300, 1.0);
    EXPECT_NEAR(node->x(), b->x(), 1e-9);

    // Released while moving: the joint goes and the ball keeps going.
    for (int i = 1; i <= 3; ++i) {
        input.touchMoved(210 + i * 10, 300);
        frames(1);
    }
    input.touchEnded(240, 300);
    frames(1);
    EXPECT_FALSE(drag->exists());
    EXPECT_EQ(world->jointCount(), 0u);
    const double x0 = b->x();
    frames(10);
    EXPECT_GT(b->x(), x0 + 5);
}

// --- bodies and nodes -----------------------------------------------------------

TEST_F(Physics, ANodeMovedFromOutsideCarriesItsBody) {
    world->setGravity(0, 0);
    auto b = ball(100, 100, 10);
    auto node = b->node();
    node->setPosition(40.3, 70.7);
    node->setRotation(30);
    frames(1);
    EXPECT_DOUBLE_EQ(b->x(), 40.3);
    EXPECT_DOUBLE_EQ(b->y(), 70.7);
    EXPECT_DOUBLE_EQ(b->rotation(), 30);
    // A body at rest leaves its node's exact values alone.
    frames(5);
    EXPECT_EQ(node->x(), 40.3);
    EXPECT_EQ(node->rotation(), 30);

    // And setting the body moves the node at once.
    b->setPosition(200, 250);
    EXPECT_EQ(node->x(), 200);
    EXPECT_EQ(node->y(), 250);
    b->setRotation(-45);
    EXPECT_EQ(node->rotation(), -45);

    // A tween (run after the step) moves the body on the next frame.
    anim::TweenSpec spec;
    spec.to = {{anim::Prop::X, 300}};
    spec.time = 100;
    tweens.to(node, spec);
    seconds(0.2);
    EXPECT_NEAR(b->x(), 300, 1e-4);
}

TEST_F(Physics, ABoxBodyTakesItsNodesBoxAndAnchor) {
    // A rect placed by its top-left corner: the shape is centred on the
    // rect, so it lands on a floor with its bottom edge on the floor's top.
    auto floor = wall(0, 400, 320, 20);
    auto crate = Rect::create(stage->screens(), 100, 300, 40, 20);
    auto cb = world->addBody(crate, BodyDef{});
    ASSERT_TRUE(cb);
    EXPECT_NEAR(cb->center().x, 120, 1e-4);
    EXPECT_NEAR(cb->center().y, 310, 1e-4);
    EXPECT_NEAR(cb->mass(), 40.0 / 30 * 20.0 / 30, 1e-4);
    seconds(3);
    EXPECT_NEAR(crate->y() + 20, 400, 0.8);  // each box keeps a skin of 0.3 points
    EXPECT_NEAR(crate->x(), 100, 0.5);
    EXPECT_NEAR(crate->rotation(), 0, 0.5);
    EXPECT_FALSE(cb->awake());  // it went to sleep
}

TEST_F(Physics, RemovingANodeRemovesItsBodyAndJointsAtOnce) {
    auto a = ball(50, 50, 10);
    auto b = ball(100, 50, 10);
    auto j = world->newDistanceJoint(a, b, 50, 50, 100, 50);
    auto t = world->newTargetJoint(b, 100, 50);
    ASSERT_TRUE(j && t);
    EXPECT_EQ(world->jointCount(), 2u);
    b->node()->removeSelf();
    EXPECT_FALSE(b->exists());
    EXPECT_FALSE(j->exists());
    EXPECT_FALSE(t->exists());
    EXPECT_EQ(world->bodyCount(), 1u);
    EXPECT_EQ(world->jointCount(), 0u);
    // Everything on what is gone does nothing and reads zeros.
    b->applyLinearImpulse(1, 1, 0, 0);
    b->setPosition(5, 5);
    b->remove();
    j->setLength(3);
    j->remove();
    t->setTarget(1, 1);
    EXPECT_EQ(b->x(), 0);
    EXPECT_EQ(j->length(), 0);
    EXPECT_EQ(t->maxForce(), 0);
    frames(3);

    // A removed body leaves its node on the stage; the node can carry a new body.
    auto node = a->node();
    a->remove();
    EXPECT_TRUE(node->isOnStage());
    EXPECT_EQ(world->bodyCount(), 0u);
    EXPECT_TRUE(world->addBody(node, BodyDef{}));
}

TEST_F(Physics, BadArgumentsMakeNothing) {
    auto node = Circle::create(stage->screens(), 10, 10, 5);
    auto body = world->addBody(node, BodyDef{});
    ASSERT_TRUE(body);
    auto gone = Circle::create(stage->screens(), 10, 10, 5);
    gone->removeSelf();
    auto tiny = Rect::create(stage->screens(), 0, 0, 0, 10);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto def = [](auto change) {
        BodyDef d;
        change(d);
        return d;
    };
    struct Case {
        const char* name;
        NodePtr node;
        BodyDef def;
    };
    const Case cases[] = {
        {"no node", nullptr, BodyDef{}},
        {"removed node", gone, BodyDef{}},
        {"node with a body", node, BodyDef{}},
        {"box of no width", tiny, BodyDef{}},
        {"NaN density", Circle::create(stage->screens(), 0, 0, 5), def([&](BodyDef& d) { d.density = nan; })},
        {"negative friction", Circle::create(stage->screens(), 0, 0, 5), def([](BodyDef& d) { d.friction = -1; })},
        {"infinite radius", Circle::create(stage->screens(), 0, 0, 5),
         def([](BodyDef& d) { d.shape = Shape::Circle, d.radius = HUGE_VAL; })},
        {"box too big for a float", Circle::create(stage->screens(), 0, 0, 5), def([](BodyDef& d) { d.width = 1e300; })},
    };
    for (const auto& c : cases) EXPECT_EQ(world->addBody(c.node, c.def), nullptr) << c.name;
    EXPECT_EQ(world->addBody(def([](BodyDef& d) { d.shape = Shape::Circle; })), nullptr) << "circle of radius 0";

    World other(loop);
    auto stranger = other.addBody(def([](BodyDef& d) { d.width = d.height = 10; }));
    ASSERT_TRUE(stranger);
    auto wallBody = wall(0, 0, 10, 10);
    EXPECT_EQ(world->newDistanceJoint(body, body, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(world->newDistanceJoint(body, stranger, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(world->newDistanceJoint(body, nullptr, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(world->newDistanceJoint(body, wallBody, nan, 0, 1, 1), nullptr);
    EXPECT_EQ(world->newTargetJoint(wallBody, 0, 0), nullptr);
    EXPECT_EQ(world->newTargetJoint(stranger, 0, 0), nullptr);
    EXPECT_EQ(world->newTargetJoint(body, nan, 0), nullptr);

    // NaN never gets into the solver.
    body->applyLinearImpulse(nan, 0, 0, 0);
    body->setLinearVelocity(nan, 1);
    body->setPosition(HUGE_VAL, 0);
    body->applyLinearImpulse(1e300, 0, 0, 0);
    world->setGravity(nan, 0);
    frames(2);
    EXPECT_TRUE(std::isfinite(body->x()) && std::isfinite(body->y()));
    EXPECT_EQ(world->gravity().x, 0);
    EXPECT_EQ(world->bodyCount(), 2u);
}

// --- the frame --------------------------------------------------------------------

TEST_F(Physics, TheWorldStepsOncePerFrameWhileStarted) {
    world->setGravity(0, 0);
    auto b = ball(0, 100, 5);
    b->setLinearVelocity(60, 0);  // 1 point per frame
    frames(1);
    EXPECT_NEAR(b->x(), 1, 1e-4);
    frames(59);
    EXPECT_NEAR(b->x(), 60, 1e-3);

    world->pause();
    EXPECT_FALSE(world->running());
    seconds(1);
    EXPECT_NEAR(b->x(), 60, 1e-3);

    // Started again: one frame's step, not the second it was paused.
    world->start();
    world->start();
    frames(1);
    EXPECT_NEAR(b->x(), 61, 1e-3);

    // Suspended, the loop runs no frames and the world no steps.
    loop.suspend();
    seconds(1);
    loop.resume();
    frames(1);
    EXPECT_NEAR(b->x(), 62, 1e-3);

    // The steps' order within the frame: an enterFrame listener added after
    // start() sees the step of its own frame.
    double seen = 0;
    loop.addEnterFrame([&](double) { seen = b->node()->x(); });
    frames(2);
    EXPECT_NEAR(seen, 64, 1e-3);
}

} // namespace
} // namespace tav::testing
