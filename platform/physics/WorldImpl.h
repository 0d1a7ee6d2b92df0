#pragma once
// Private to platform/physics: the Box2D world behind a World, its contact
// and destruction listeners, and what the wrappers need to convert units.

#include "platform/loop/Bindable.h"
#include "platform/loop/Loop.h"
#include "platform/physics/World.h"

#include <box2d/box2d.h>

#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tav::physics {

// Numbers the solver can take: finite and far from float's overflow (a
// bigger one turns into infinity, then NaN, inside Box2D).
inline bool finite(double v) { return std::isfinite(v) && std::abs(v) <= 1e12; }
inline bool finite(double a, double b) { return finite(a) && finite(b); }
constexpr double kDegreesPerRadian = 57.29577951308232;

// A contact change seen during the step, delivered after it.
struct PendingContact {
    CollisionPhase phase;
    std::weak_ptr<Body> a, b;
    bool sensor = false;
    std::optional<Point> point;
};

struct World::Impl final : b2ContactListener, b2DestructionListener {
    explicit Impl(double pointsPerMetre);

    double scale;
    b2World world{b2Vec2(0.0f, 9.8f)};
    b2Body* ground = nullptr;  // the hidden end of target joints: no shape
    std::unordered_map<const Body*, BodyPtr> bodies;
    std::unordered_map<const Joint*, JointPtr> joints;
    std::unordered_map<const Node*, Body*> byNode;
    std::vector<PendingContact> contacts;
    std::vector<std::pair<int, CollisionListener>> listeners;
    int nextListener = 1;
    OwnerToken frameToken;  // binds the enterFrame listener while started
    bool haveLastStep = false;
    double lastStepMs = 0;
    float invDt = 0;        // of the last step, for reaction forces
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    b2Vec2 metres(double x, double y) const {
        return b2Vec2(static_cast<float>(x / scale), static_cast<float>(y / scale));
    }
    Point points(const b2Vec2& v) const { return {v.x * scale, v.y * scale}; }
    b2Body* groundBody();
    static Body* wrapper(b2Body* b) { return reinterpret_cast<Body*>(b->GetUserData().pointer); }
    static Joint* wrapper(b2Joint* j) { return reinterpret_cast<Joint*>(j->GetUserData().pointer); }

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture*) override {}

private:
    void record(b2Contact* contact, CollisionPhase phase);
};

// The Box2D joint behind a DistanceJoint. A length of 0 (below Box2D's
// slop) is a pin, made as
// a revolute joint: Box2D 2.4's distance joint gives a joint shorter than
// its slop no velocity constraint, so a body pinned by one keeps its place
// but gathers speed from gravity without end (and hits others with it).
b2Joint* createDistance(b2World& world, b2Body* a, b2Body* b, const b2Vec2& localA, const b2Vec2& localB,
                        float length, Joint* wrapper);

} // namespace tav::physics
