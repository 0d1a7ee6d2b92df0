// A probe of the scale: the Explore Topics world (a heavy centre ball, eight
// related balls held to it by pairs of weak target joints, labels pinned to
// balls, four walls, no gravity) at 30, 60 and 15 points per metre. Its kick
// (an upward impulse of 1e6 N s released in the bottom bar, the opposite
// one 500 ms later) was written for 30: the ball rises about 240 points and
// stops. At 60 it flies into the top wall; at 15 it barely moves.
// The run at 30 saves its last frame under the build tree.

#include "platform/display/Shapes.h"
#include "platform/display/Stage.h"
#include "platform/display/Text.h"
#include "platform/input/Input.h"
#include "platform/loop/Loop.h"
#include "platform/physics/World.h"
#include "platform/render/Capture.h"
#include "platform/render/Renderer.h"

#include "support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tav::testing {
namespace {

using namespace physics;

constexpr double kW = 360, kH = 640;   // a phone's content size
constexpr double kDrawn = 38, kRadius = 39.5;
constexpr double kKick = 1000000;

struct Ball {
    BodyPtr body, label;
};

struct Kick {
    double startY = 0;      // where the kick began
    double topAtHalf = 0;   // centre y when the opposite impulse comes
    double minY = 1e9;      // highest point reached
    bool reversedBeforeHalf = false;  // moving down again before 500 ms
    bool hitTopWallBeforeHalf = false;
    double restY = 0;       // centre y 2.5 s after the kick
    double restSpeed = 0;   // points per second then
    double driftLastSecond = 0;
};

// A phone of kW x kH content points with the Roboto metrics.
struct ChooserProbe : RuntimeFixture {
    Group* layer = nullptr;

    ChooserProbe() : RuntimeFixture(testOptions("android-phone", true)) {
        EXPECT_EQ(stage->contentWidth(), kW);
        EXPECT_EQ(stage->contentHeight(), kH);
        stage->background = Color::white();
    }

    // A ball with its label pinned at its centre by a distance joint of
    // length 0, frequency 0 and damping ratio 0.
    Ball ball(World& world, double x, double y, const std::string& text, Color colour, double density,
              double bounce, bool fixedRotation, double labelDensity, double labelBounce) {
        auto circle = Circle::create(layer, x, y, kDrawn);
        circle->setFill(colour);
        BodyDef def;
        def.shape = Shape::Circle;
        def.radius = kRadius;
        def.density = density;
        def.bounce = bounce;
        def.fixedRotation = fixedRotation;
        Ball b;
        b.body = world.addBody(circle, def);
        auto label = Text::create(layer, text, x, y, "Roboto-Medium", 11);
        label->setAnchor(0.5, 0.5);
        label->setPosition(x, y);
        label->setFill(Color{0.1, 0.1, 0.1});
        BodyDef ld;
        ld.density = labelDensity;
        ld.bounce = labelBounce;
        ld.fixedRotation = true;
        b.label = world.addBody(label, ld);
        auto pin = world.newDistanceJoint(b.body, b.label, x, y, x, y);
        pin->setLength(0);
        pin->setFrequency(0);
        pin->setDampingRatio(0);
        return b;
    }

    Kick kick(double pointsPerMetre, const std::string& png = "") {
        stage->screens()->removeAll();
        auto balls = Group::create(stage->screens());
        layer = balls.get();
        // The bottom bar, under the balls.
        auto follow = Rect::create(stage->screens(), 0, kH - 65, kW / 2, 65);
        follow->setFill(Color{0.65, 0.65, 0.65});
        auto unfollow = Rect::create(stage->screens(), kW / 2, kH - 65, kW / 2, 65);
        unfollow->setFill(Color{0.45, 0.45, 0.45});
        balls->toFront();

        World world(loop, pointsPerMetre);
        world.setGravity(0, 0);
        world.setIterations(1, world.positionIterations());
        world.start();
        // Four static walls, 3 points thick, placed by their top-left corners.
        auto wall = [&](double x, double y, double w, double h) {
            BodyDef def;
            def.type = BodyType::Static;
            return world.addBody(Rect::create(layer, x, y, w, h), def);
        };
        wall(-20, 0, 3, kH);
        BodyPtr topWall = wall(0, -20, kW, 3);
        wall(kW + 90, 0, 3, kH);
        wall(0, kH + 40, kW, 3);

        Ball centre = ball(world, 0.4 * kW, kH / 2, "Internet", Color{0.13, 0.59, 0.95}, 11500.1015, 0.2, false,
                           0.0875, 0.8);
        static const char* topics[] = {"Technology", "Social Media", "Web Design", "Cloud",
                                       "Broadband", "Privacy",      "Google",     "Startups"};
        struct Elastic {
            TargetJointPtr onCentre, onBall;
            BodyPtr body;
        };
        std::vector<Elastic> elastics;
        const int n = 8;
        for (int i = 0; i < n; ++i) {
            const double a = i * (360.0 / n) / 57.295;
            const double x = std::floor(110 * std::sin(a)) + kW / 2, y = std::floor(-110 * std::cos(a)) + kH / 2;
            Ball r = ball(world, x, y, topics[i], Color{1.0, 0.76, 0.03}, 13.5, 0.1, true, 1.0875, 0.08);
            Elastic e{world.newTargetJoint(centre.body, centre.body->x(), centre.body->y()),
                      world.newTargetJoint(r.body, x, y), r.body};
            for (auto& j : {e.onCentre, e.onBall}) j->setMaxForce(1.4), j->setDampingRatio(1.012);
            elastics.push_back(e);
        }
        // Each frame, after the step: half the settings on each side, each
        // body pulled towards the other.
        auto token = makeOwnerToken();
        loop.addEnterFrame(
            [&](double) {
                for (auto& e : elastics) {
                    for (auto& j : {e.onCentre, e.onBall}) {
                        j->setMaxForce(0.7);
                        j->setFrequency(TargetJoint::kDefaultFrequency / 2);
                        j->setDampingRatio(1.012 / 2);
                    }
                    e.onCentre->setTarget(e.body->x(), e.body->y());
                    e.onBall->setTarget(centre.body->x(), centre.body->y());
                }
            },
            token);
        loop.advance(500);  // let the ring settle in

        // Drag the centre ball by a target joint into the bottom bar's zone
        // and let go there.
        auto node = centre.body->node();
        TargetJointPtr drag;
        node->addTouchListener([&](const TouchEvent& e) {
            if (e.phase == TouchPhase::Began) {
                input.setFocus(node.get(), e.id);
                drag = world.newTargetJoint(centre.body, e.x, e.y);
            } else if (e.phase == TouchPhase::Moved) {
                drag->setTarget(e.x, e.y);
            } else {
                drag->remove();
                input.releaseFocus(e.id);
            }
            return true;
        });
        const double x0 = centre.body->x(), y0 = centre.body->y(), yZone = kH - 36;
        input.touchBegan(x0, y0);
        for (int i = 1; i <= 30; ++i) {
            input.touchMoved(x0, y0 + (yZone - y0) * i / 30);
            loop.advance(Loop::kFrameMs);
        }
        loop.advance(1500);
        EXPECT_NEAR(centre.body->y(), yZone, 2) << "the drag brought the ball to the bar";
        input.touchEnded(x0, yZone);
        loop.advance(Loop::kFrameMs);
        EXPECT_FALSE(drag->exists());

        Kick run;
        double t0 = 0;  // the kick
        world.addCollisionListener([&](const Collision& c) {
            if (c.phase == CollisionPhase::Began && (c.self == centre.body || c.other == centre.body) &&
                (c.self == topWall || c.other == topWall) && loop.now() - t0 < 500)
                run.hitTopWallBeforeHalf = true;
        });
        run.startY = centre.body->y();
        const Point c = centre.body->center();
        centre.body->applyLinearImpulse(0, -kKick, c.x, c.y);
        loop.setTimer(500, [&] {
            run.topAtHalf = centre.body->y();
            const Point now = centre.body->center();
            centre.body->applyLinearImpulse(0, kKick, now.x, now.y);
        });
        t0 = loop.now();
        while (loop.now() - t0 < 490) {
            loop.advance(Loop::kFrameMs);
            run.minY = std::min(run.minY, centre.body->y());
            if (centre.body->linearVelocity().y > 0) run.reversedBeforeHalf = true;
        }
        loop.advance(t0 + 1500 - loop.now());
        const double y15 = centre.body->y();
        loop.advance(1000);
        run.restY = centre.body->y();
        run.restSpeed = std::hypot(centre.body->linearVelocity().x, centre.body->linearVelocity().y);
        run.driftLastSecond = std::abs(run.restY - y15);
        // The label rode along on its ball the whole way.
        EXPECT_NEAR(centre.label->center().y, centre.body->center().y, 1.5);

        if (!png.empty()) {
            auto dir = std::filesystem::path(TAVRIN_BINARY_DIR) / "test-output" / "physics";
            std::filesystem::create_directories(dir);
            stage->setPixelScale(2);
            Renderer renderer;
            auto frame = renderer.renderStage(*stage);
            EXPECT_TRUE(frame && writePng(*frame, (dir / png).string()));
        }
        stage->screens()->removeAll();
        std::printf("probe at %g points per metre: lift %.1f by 500 ms, %.1f at rest (%.2f points/s)%s\n",
                    pointsPerMetre, run.startY - run.topAtHalf, run.startY - run.restY, run.restSpeed,
                    run.hitTopWallBeforeHalf ? ", rebounded off the top wall" : "");
        return run;
    }
};

TEST_F(ChooserProbe, AtThirtyPointsPerMetreTheKickLiftsTheBallAbout240AndItStops) {
    const Kick r = kick(World::kPointsPerMetre, "explore-topics-kick.png");
    const double lift = r.startY - r.topAtHalf;
    EXPECT_NEAR(lift, 240, 25);
    EXPECT_FALSE(r.reversedBeforeHalf);
    EXPECT_FALSE(r.hitTopWallBeforeHalf);
    EXPECT_NEAR(r.startY - r.restY, 240, 30);
    EXPECT_LT(r.restSpeed, 5);
    EXPECT_LT(r.driftLastSecond, 3);
}

TEST_F(ChooserProbe, AtSixtyTheBallReboundsOffTheTopWall) {
    const Kick r = kick(60);
    EXPECT_TRUE(r.hitTopWallBeforeHalf);
    EXPECT_TRUE(r.reversedBeforeHalf);
    EXPECT_LT(r.minY, 60);  // the top wall's lower edge is at y = -17
}

TEST_F(ChooserProbe, AtFifteenItBarelyMoves) {
    const Kick r = kick(15);
    const double lift = r.startY - r.topAtHalf;
    EXPECT_GT(lift, 10);
    EXPECT_LT(lift, 45);
    EXPECT_FALSE(r.reversedBeforeHalf);
    EXPECT_FALSE(r.hitTopWallBeforeHalf);
}

} // namespace
} // namespace tav::testing
