#pragma once
// Joints of a physics World: distance joints between two bodies and
// target-following joints that pull one point of a body towards a target
// (a finger while dragging, another body).
//
// Units as for bodies (platform/physics/Body.h): points, N, Hz. Springs are
// given as a frequency and a damping ratio and turned into stiffness and
// damping from the bodies' masses (b2LinearStiffness) whenever either is
// set.
//
// Distance joint: made with the distance between its anchors as its length;
// frequency 0 (the default) holds that length rigidly, a frequency above 0
// makes it a spring of that rest length. A length of 0 pins the two anchors
// together (spring or not).
// Target joint: frequency 5 Hz, damping ratio 0.7 and a maximum force of
// 1000 times the body's mass unless set. Its hidden other end has no shape,
// so its collide setting is kept for the owner but changes nothing.
//
// A joint is owned by its world and goes with either of its bodies. Once
// gone (remove(), a body removed, or the world destroyed) every operation
// does nothing and the readers return zeros; exists() says which.

#include "platform/display/Node.h"

#include <memory>

class b2Joint;

namespace tav::physics {

class Body;
class World;

enum class JointKind { Distance, Target };

class Joint : public std::enable_shared_from_this<Joint> {
public:
    virtual ~Joint();
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;

    JointKind kind() const { return kind_; }
    bool exists() const { return b2_ != nullptr; }
    // Target joints have no body A.
    std::shared_ptr<Body> bodyA() const;
    std::shared_ptr<Body> bodyB() const;
    // Anchors in points (a target joint's anchor A is its target).
    Point anchorA() const;
    Point anchorB() const;
    // On body B at its anchor, over the last step.
    Point reactionForce() const;
    double reactionTorque() const;

    void remove();

protected:
    explicit Joint(JointKind k) : kind_(k) {}

private:
    friend class World;
    friend class SpringJoint;
    friend class DistanceJoint;
    friend class TargetJoint;
    JointKind kind_;
    World* world_ = nullptr;
    b2Joint* b2_ = nullptr;
    std::weak_ptr<Body> a_, b_;
};

// A joint whose pull is a spring of a frequency (Hz) and a damping ratio.
class SpringJoint : public Joint {
public:
    double frequency() const { return frequency_; }
    void setFrequency(double hz);
    double dampingRatio() const { return dampingRatio_; }
    void setDampingRatio(double ratio);

protected:
    using Joint::Joint;
    // Gives the Box2D joint the stiffness and damping of the spring.
    virtual void applySpring() = 0;
    double frequency_ = 0;
    double dampingRatio_ = 0;
};

class DistanceJoint final : public SpringJoint {
public:
    double length() const;
    void setLength(double points);

private:
    friend class World;
    DistanceJoint() : SpringJoint(JointKind::Distance) {}
    void applySpring() override;
    double length_ = 0;  // as asked (Box2D keeps at least its slop)
};

class TargetJoint final : public SpringJoint {
public:
    static constexpr double kDefaultFrequency = 5;
    static constexpr double kDefaultDampingRatio = 0.7;

    std::shared_ptr<Body> body() const { return bodyB(); }
    Point target() const;
    void setTarget(double x, double y);
    double maxForce() const;
    void setMaxForce(double newtons);
    bool collideConnected() const { return collide_; }
    void setCollideConnected(bool c) { collide_ = c; }

private:
    friend class World;
    TargetJoint() : SpringJoint(JointKind::Target) {}
    void applySpring() override;
    bool collide_ = false;
};

using JointPtr = std::shared_ptr<Joint>;
using DistanceJointPtr = std::shared_ptr<DistanceJoint>;
using TargetJointPtr = std::shared_ptr<TargetJoint>;

} // namespace tav::physics
