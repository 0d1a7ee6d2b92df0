// Collisions are delivered after the step; whatever a callback removes
// (bodies, joints, nodes, the world itself) is safe.

#include "PhysicsFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tav::testing {
namespace {

using namespace physics;

struct Collisions : PhysicsFixture {
    std::vector<std::string> log;
    // Names bodies by their node's name for the log.
    static std::string name(const BodyPtr& b) { return b && b->node() ? b->node()->name() : "?"; }
    void record(const std::string& who, const Collision& c) {
        log.push_back(who + ":" + (c.phase == CollisionPhase::Began ? "began " : "ended ") + name(c.self) + "-" +
                      name(c.other) + (c.sensor ? " sensor" : ""));
    }
};

TEST_F(Collisions, BeganAndEndedReachBothBodiesThenTheWorld) {
    auto floor = wall(0, 200, 320, 10);
    floor->node()->setName("floor");
    BodyDef bouncy;
    bouncy.bounce = 0.9;
    auto b = ball(100, 150, 10, bouncy);
    b->node()->setName("ball");
    b->setCollisionListener([&](const Collision& c) { record("ball", c); });
    floor->setCollisionListener([&](const Collision& c) { record("floor", c); });
    world->addCollisionListener([&](const Collision& c) {
        // Delivered after the step: the world is free to change.
        BodyDef more;
        more.type = BodyType::Static;
        more.width = more.height = 5;
        more.x = -100;
        EXPECT_TRUE(world->addBody(more));
        ASSERT_TRUE(c.phase == CollisionPhase::Ended || c.point);
        if (c.point) {
            EXPECT_NEAR(c.point->y, 200, 1);
        }
        record("world", c);
    });
    loop.advanceUntil([&] { return log.size() >= 6; }, 3000);
    ASSERT_GE(log.size(), 6u);
    // Each side hears it as self (the first body first), then the world as
    // the first body; the ball bounced, so the contact ended again.
    for (const char* phase : {"began", "ended"}) {
        const std::size_t at = phase[0] == 'b' ? 0 : 3;
        const bool ballFirst = log[at].rfind("ball:", 0) == 0;
        const std::string p = phase;
        EXPECT_EQ(log[at], ballFirst ? "ball:" + p + " ball-floor" : "floor:" + p + " floor-ball");
        EXPECT_EQ(log[at + 1], ballFirst ? "floor:" + p + " floor-ball" : "ball:" + p + " ball-floor");
        EXPECT_EQ(log[at + 2], "world:" + p + (ballFirst ? " ball-floor" : " floor-ball"));
    }
}

TEST_F(Collisions, ASensorReportsButNeverPushes) {
    BodyDef sensor;
    sensor.type = BodyType::Static;
    sensor.sensor = true;
    auto zone = Rect::create(stage->screens(), 0, 100, 320, 40);
    zone->setName("zone");
    auto z = world->addBody(zone, sensor);
    ASSERT_TRUE(z && z->sensor());
    auto b = ball(100, 50, 10);
    b->node()->setName("ball");
    world->addCollisionListener([&](const Collision& c) { record("world", c); });
    seconds(1.5);
    EXPECT_GT(b->y(), 200);  // fell straight through
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("began"), std::string::npos);
    EXPECT_NE(log[0].find("sensor"), std::string::npos);
    EXPECT_NE(log[1].find("ended"), std::string::npos);
}

TEST_F(Collisions, RemovalDuringACallbackIsSafe) {
    // The ball lands on two floor tiles in the same step: two contacts.
    // Each case on a fresh world and stage.
    auto build = [&] {
        stage->screens()->removeAll();
        world = std::make_unique<World>(loop);
        world->start();
        auto left = wall(0, 200, 100, 10);
        left->node()->setName("left");
        auto right = wall(100, 200, 100, 10);
        right->node()->setName("right");
        auto b = ball(100, 150, 10);
        b->node()->setName("ball");
        return b;
    };

    {
        SCOPED_TRACE("the body, by its own listener");
        auto b = build();
        int calls = 0;
        b->setCollisionListener([&](const Collision& c) {
            ++calls;
            c.self->remove();
            EXPECT_FALSE(c.self->exists());
        });
        world->addCollisionListener([&](const Collision&) { ++calls; });
        loop.advanceUntil([&] { return calls > 0; }, 2000);
        frames(5);
        // The second contact with the removed ball is never delivered, and
        // neither is the world's copy of the first.
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(b->exists());
        EXPECT_TRUE(b->node()->isOnStage());
    }
    {
        SCOPED_TRACE("the node, by the world's listener, with a joint");
        auto b = build();
        auto hold = world->newTargetJoint(b, 100, 150);
        hold->setTarget(100, 400);  // pulls it down onto the floor
        int calls = 0;
        world->addCollisionListener([&](const Collision& c) {
            ++calls;
            auto ball = name(c.self) == "ball" ? c.self : c.other;
            ball->node()->removeSelf();
        });
        loop.advanceUntil([&] { return calls > 0; }, 2000);
        frames(5);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(b->exists());
        EXPECT_FALSE(hold->exists());
        EXPECT_EQ(world->bodyCount(), 2u);
        EXPECT_EQ(world->jointCount(), 0u);
        stage->screens()->removeAll();
        EXPECT_EQ(world->bodyCount(), 0u);
    }
    {
        SCOPED_TRACE("the other body, and the listener itself");
        auto b = build();
        int calls = 0;
        int id = 0;
        id = world->addCollisionListener([&](const Collision& c) {
            ++calls;
            auto floor = name(c.self) == "ball" ? c.other : c.self;
            floor->remove();
            world->removeCollisionListener(id);
        });
        loop.advanceUntil([&] { return calls > 0; }, 2000);
        seconds(1);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(b->exists());
        EXPECT_EQ(world->bodyCount(), 2u);  // the ball and one tile
    }
    {
        SCOPED_TRACE("the world itself");
        auto b = build();
        int calls = 0;
        b->setCollisionListener([&](const Collision&) {
            ++calls;
            world.reset();
        });
        loop.advanceUntil([&] { return calls > 0; }, 2000);
        frames(5);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(b->exists());
        b->applyLinearImpulse(1, 0, 0, 0);  // does nothing
        stage->screens()->removeAll();  // nodes outlive the world safely
    }
}

TEST_F(Collisions, AThrowingCallbackIsReportedAndTheOthersStillRun) {
    std::vector<std::string> errors;
    loop.setUncaughtErrorListener([&](const UncaughtError& e) {
        errors.push_back(e.message);
        return true;
    });
    wall(0, 200, 320, 10);
    auto b = ball(100, 150, 10);
    int worldCalls = 0;
    b->setCollisionListener([](const Collision& c) {
        if (c.phase == CollisionPhase::Began) throw std::runtime_error("boom");
    });
    world->addCollisionListener([&](const Collision& c) {
        if (c.phase == CollisionPhase::Began) ++worldCalls;
    });
    loop.advanceUntil([&] { return worldCalls > 0; }, 2000);
    EXPECT_EQ(worldCalls, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    // The bodies were still written to their nodes that frame.
    EXPECT_NEAR(b->node()->y(), b->y(), 1e-9);
}

} // namespace
} // namespace tav::testing
