#pragma once
// A 2D rigid-body physics world (Box2D 2.4) stepped by the frame loop.
//
// One fixed scale: 30 points per metre, so the app's sizes give bodies of
// 0.1 to 10 m, the range the solver is tuned for. (The scale is a
// constructor argument only so a probe can show what another one does.)
// Gravity is in m/s^2 with y pointing down the screen: (0, 9.8) by default.
//
// Frame contract: while started, the world steps once per frame in the
// loop's enterFrame pass, by the loop time since its previous step (at most
// two frames, one frame for the first step after start()). Each step, in
// order: bodies whose node is gone are removed and bodies whose node was
// moved from outside are moved with it; the world steps; each moving body
// is written to its node (x, y, rotation); then the contacts that began or
// ended during the step are delivered, each to the two bodies' listeners
// and then to the world's, skipping those whose bodies were removed by an
// earlier callback. No app code runs inside the step itself, so anything a
// callback does (removing bodies, joints, nodes, or the world) is safe.
// pause() stops stepping; bodies keep their state.

#include "platform/physics/Body.h"
#include "platform/physics/Joint.h"

#include <memory>

namespace tav {
class Loop;
}

namespace tav::physics {

class World {
public:
    static constexpr double kPointsPerMetre = 30;

    explicit World(Loop& loop, double pointsPerMetre = kPointsPerMetre);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Steps from the next frame on; starting a started world changes nothing.
    void start();
    void pause();
    bool running() const;

    double pointsPerMetre() const { return scale_; }
    void setGravity(double gx, double gy);
    Point gravity() const;
    // Solver passes per step (8 and 3 by default).
    void setIterations(int velocity, int position);
    int velocityIterations() const { return velocityIterations_; }
    int positionIterations() const { return positionIterations_; }

    // A body for `node` (which must be alive and carry no body yet), placed
    // at the node's anchor point and rotation. nullptr on bad arguments.
    BodyPtr addBody(const NodePtr& node, const BodyDef& def);
    // A body without a node, at def.x, def.y.
    BodyPtr addBody(const BodyDef& def);

    // Two different bodies of this world, anchors in points.
    DistanceJointPtr newDistanceJoint(const BodyPtr& a, const BodyPtr& b, double ax, double ay, double bx,
                                      double by);
    // Pulls the point (x, y) of a dynamic body towards the joint's target,
    // which starts there.
    TargetJointPtr newTargetJoint(const BodyPtr& body, double x, double y);

    // Every contact change of the world, after the bodies' own listeners.
    int addCollisionListener(CollisionListener fn);
    void removeCollisionListener(int id);

    std::size_t bodyCount() const;
    std::size_t jointCount() const;

private:
    struct Impl;
    friend class Body;
    friend class Joint;
    friend class DistanceJoint;
    friend class TargetJoint;
    void frame(double frameTimeMs);
    void forget(Body& body);
    void forget(Joint& joint);

    Loop& loop_;
    double scale_;
    int velocityIterations_ = 8;
    int positionIterations_ = 3;
    std::unique_ptr<Impl> impl_;
};

} // namespace tav::physics
