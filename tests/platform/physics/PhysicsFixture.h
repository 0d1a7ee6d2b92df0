#pragma once
// PhysicsFixture: the platform fixture (virtual clock, 320 x 480 stage,
// input) with a started world and helpers to make balls and boxes.

#include "support/PlatformFixture.h"

#include "platform/physics/World.h"

#include <cmath>
#include <memory>

namespace tav::testing {

constexpr double kPi = 3.14159265358979323846;

struct PhysicsFixture : PlatformFixture {
    std::unique_ptr<physics::World> world = std::make_unique<physics::World>(loop);

    PhysicsFixture() { world->start(); }

    // A dynamic ball of radius r centred at (x, y) in the screens layer.
    physics::BodyPtr ball(double x, double y, double r, physics::BodyDef def = {}) {
        auto c = Circle::create(stage->screens(), x, y, r);
        def.shape = physics::Shape::Circle;
        return world->addBody(c, def);
    }
    // A static box placed by its top-left corner, as the app places walls.
    physics::BodyPtr wall(double x, double y, double w, double h) {
        auto r = Rect::create(stage->screens(), x, y, w, h);
        physics::BodyDef def;
        def.type = physics::BodyType::Static;
        return world->addBody(r, def);
    }
    // Mass of a circle of radius r points at density d (kg per square metre).
    double circleMass(double r, double density) const {
        const double m = r / world->pointsPerMetre();
        return density * kPi * m * m;
    }
    void seconds(double s) { loop.advance(s * 1000); }
};

} // namespace tav::testing
