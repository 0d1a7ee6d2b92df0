#pragma once
// A rigid body of a physics World (platform/physics/World.h), usually bound
// to the display node it moves.
//
// Units: lengths and positions in points (the world's scale turns them into
// metres), angles in degrees clockwise as a node's rotation, linear
// velocities in points per second, angular ones in degrees per second,
// masses in kg, forces in N, impulses in N s, damping in 1/s.
// Positions are in the coordinates of the bound node's parent: every body of
// a world is expected to live in layers that share one frame.
//
// The body's origin is the node's anchor point. After each step the world
// writes the body's position and rotation to the node; when someone else
// moves the node (a layout, a tween) the body is moved there before the
// next step. A node carries at most one body; removing the node removes it.
//
// A body is owned by its world; callers hold a shared_ptr or a weak_ptr.
// Once it is removed (remove(), its node removed, or the world destroyed)
// every operation does nothing and the readers return zeros: exists() says
// which. Removing is safe anywhere, also from a collision callback.

#include "platform/display/Node.h"

#include <functional>
#include <memory>
#include <optional>

class b2Body;

namespace tav::physics {

class Body;
class World;

enum class BodyType { Static, Kinematic, Dynamic };
enum class Shape { Circle, Box };

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    Shape shape = Shape::Box;
    // Circle: the radius; 0 takes half the smaller side of the node's box.
    double radius = 0;
    // Box: the size; 0 takes the node's size (scale included).
    double width = 0, height = 0;
    // The shape's centre from the body's origin. Unset: the centre of the
    // node's box, or the origin for a body without a node.
    std::optional<Point> center;
    double density = 1;      // kg per square metre
    double friction = 0.3;
    double bounce = 0.2;     // restitution
    double linearDamping = 0;
    double angularDamping = 0;
    bool fixedRotation = false;
    bool sensor = false;     // reports collisions, never pushes
    bool bullet = false;     // continuous collision against moving bodies
    double gravityScale = 1;
    // Position and rotation of a body without a node (with a node, the node's).
    double x = 0, y = 0, rotation = 0;
};

enum class CollisionPhase { Began, Ended };

// One contact change, delivered after the step in which it happened. `self`
// is the body whose listener is called (the first body for world
// listeners); `point` is the first contact point when the shapes touched
// (sensors and "ended" have none).
struct Collision {
    CollisionPhase phase = CollisionPhase::Began;
    std::shared_ptr<Body> self;
    std::shared_ptr<Body> other;
    bool sensor = false;
    std::optional<Point> point;
};
using CollisionListener = std::function<void(const Collision&)>;

class Body : public std::enable_shared_from_this<Body> {
public:
    ~Body();
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    bool exists() const { return b2_ != nullptr; }
    BodyType type() const;
    void setType(BodyType t);
    // The bound node; nullptr for none (or once it is gone).
    NodePtr node() const { return node_.lock(); }

    // --- where it is ----------------------------------------------------------
    double x() const;
    double y() const;
    double rotation() const;
    // Moves the body (and its node) at once, keeping its velocity.
    void setPosition(double x, double y);
    void setRotation(double degrees);
    // The centre of mass, in points.
    Point center() const;

    // --- how it moves ---------------------------------------------------------
    Point linearVelocity() const;
    void setLinearVelocity(double vx, double vy);
    double angularVelocity() const;
    void setAngularVelocity(double degreesPerSecond);
    // At a point given in points (the centre() for no spin).
    void applyLinearImpulse(double ix, double iy, double px, double py);
    void applyForce(double fx, double fy, double px, double py);
    void applyTorque(double newtonMetres);
    void applyAngularImpulse(double impulse);
    double mass() const;
    bool awake() const;
    void setAwake(bool awake);

    // --- settings -----------------------------------------------------------
    double linearDamping() const;
    void setLinearDamping(double d);
    double angularDamping() const;
    void setAngularDamping(double d);
    bool fixedRotation() const;
    void setFixedRotation(bool fixed);
    bool bullet() const;
    void setBullet(bool bullet);
    bool sensor() const;
    void setSensor(bool sensor);
    double gravityScale() const;
    void setGravityScale(double s);
    // A disabled body stays in the world but takes no part in the step.
    bool enabled() const;
    void setEnabled(bool enabled);

    // Called after the step for each contact of this body that began or
    // ended (before the world's listeners). One listener; empty clears it.
    void setCollisionListener(CollisionListener fn) { onCollision_ = std::move(fn); }

    // Takes the body and its joints out of the world (the node stays).
    void remove();

private:
    friend class World;
    friend class Joint;
    friend class DistanceJoint;
    friend class TargetJoint;
    Body() = default;

    World* world_ = nullptr;
    b2Body* b2_ = nullptr;
    std::weak_ptr<Node> node_;
    bool bound_ = false;               // made from a node
    // The node's place as last written or read, and the body's transform
    // then: while the body has not moved since, the node keeps its exact
    // values (no round trip through float metres).
    double lastX_ = 0, lastY_ = 0, lastRotation_ = 0;
    float lastBx_ = 0, lastBy_ = 0, lastBa_ = 0;
    bool movedSinceSync() const;
    void synced(double x, double y, double rotation);
    CollisionListener onCollision_;
};

using BodyPtr = std::shared_ptr<Body>;

} // namespace tav::physics
