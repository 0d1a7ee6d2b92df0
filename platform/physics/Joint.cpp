/*
 * Wraps Box2D joints so that app code works in points while the solver works in metres. b2_ and
 * world_ are set when the world makes a joint and cleared together when it goes, so testing b2_
 * alone is enough before reaching world_->impl_. The spring and length setters refuse bad values,
 * store good ones and finish in applySpring(), which must also follow each createDistance()
 * because that leaves the spring and the length limits unset.
 */
#include "platform/physics/Joint.h"

#include "platform/physics/WorldImpl.h"

#include <cfloat>

namespace tav::physics {

Joint::~Joint() = default;

std::shared_ptr<Body> Joint::bodyA() const { return a_.lock(); }
std::shared_ptr<Body> Joint::bodyB() const { return b_.lock(); }

Point Joint::anchorA() const { return b2_ ? world_->impl_->points(b2_->GetAnchorA()) : Point{}; }
Point Joint::anchorB() const { return b2_ ? world_->impl_->points(b2_->GetAnchorB()) : Point{}; }

Point Joint::reactionForce() const {
    if (!b2_) return {};
    // Box2D keeps the impulse of the last step; times invDt that is a force: 0.2 N s over a 20 ms
    // step (invDt 50) reads as 10 N. Before the first step invDt is 0, and so is the result.
    const b2Vec2 f = b2_->GetReactionForce(world_->impl_->invDt);
    return {f.x, f.y};
}

double Joint::reactionTorque() const { return b2_ ? b2_->GetReactionTorque(world_->impl_->invDt) : 0; }

void Joint::remove() {
    if (b2_ && world_) world_->forget(*this);
}

// --- springs ------------------------------------------------------------------

void SpringJoint::setFrequency(double hz) {
    if (!b2_ || !finite(hz) || hz < 0) return;
    frequency_ = hz;
    applySpring();
}

void SpringJoint::setDampingRatio(double ratio) {
    if (!b2_ || !finite(ratio) || ratio < 0) return;
    dampingRatio_ = ratio;
    applySpring();
}

// --- distance -----------------------------------------------------------------

b2Joint* createDistance(b2World& world, b2Body* a, b2Body* b, const b2Vec2& localA, const b2Vec2& localB,
                        float length, Joint* wrapper) {
    // With the default slop of 0.005 m and 30 points per metre, lengths up to 0.15 points become a
    // pin.
    if (length <= b2_linearSlop) {
        b2RevoluteJointDef def;
        def.bodyA = a, def.bodyB = b;
        def.localAnchorA = localA, def.localAnchorB = localB;
        def.referenceAngle = b->GetAngle() - a->GetAngle();
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(wrapper);
        return world.CreateJoint(&def);
    }
    b2DistanceJointDef def;
    def.bodyA = a, def.bodyB = b;
    def.localAnchorA = localA, def.localAnchorB = localB;
    def.length = length;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(wrapper);
    return world.CreateJoint(&def);
}

double DistanceJoint::length() const { return b2_ ? length_ : 0; }

void DistanceJoint::setLength(double points) {
    if (!b2_ || !finite(points) || points < 0) return;
    length_ = points;
    const float metres = static_cast<float>(points / world_->scale_);
    const bool pin = metres <= b2_linearSlop;
    if (pin != (b2_->GetType() == e_revoluteJoint)) {
        // Between a pin and a rod the Box2D joint is made again, on the same anchors.
        b2Body* a = b2_->GetBodyA();
        b2Body* b = b2_->GetBodyB();
        // Both anchors are read before DestroyJoint(), which frees b2_. Box2D sends no SayGoodbye
        // for a joint destroyed directly, so the wrapper stays in the world's map and takes the
        // new joint.
        const b2Vec2 la = a->GetLocalPoint(b2_->GetAnchorA()), lb = b->GetLocalPoint(b2_->GetAnchorB());
        b2World& w = world_->impl_->world;
        w.DestroyJoint(b2_);
        b2_ = createDistance(w, a, b, la, lb, metres, this);
    } else if (!pin) {
        static_cast<b2DistanceJoint*>(b2_)->SetLength(metres);
    }
    applySpring();
}

// Box2D 2.4 springs only between a minimum and a maximum length, and holds
// nothing at all when the two are apart and the stiffness is 0: a rigid
// joint (frequency 0) needs both set to its length. A pin is rigid anyway.
void DistanceJoint::applySpring() {
    // A pin ignores the spring, but frequency_ and dampingRatio_ stay stored and apply once a
    // longer length makes it a rod again.
    if (b2_->GetType() != e_distanceJoint) return;
    auto* j = static_cast<b2DistanceJoint*>(b2_);
    float stiffness = 0, damping = 0;
    if (frequency_ > 0)
        b2LinearStiffness(stiffness, damping, static_cast<float>(frequency_), static_cast<float>(dampingRatio_),
                          j->GetBodyA(), j->GetBodyB());
    j->SetStiffness(stiffness);
    j->SetDamping(damping);
    // The order matters: Box2D clamps each limit against the other, so the old minimum is lowered
    // first. Otherwise shortening a rigid joint from 3 m to 2 m would leave the maximum at 3.
    j->SetMinLength(0);
    if (frequency_ > 0) {
        j->SetMaxLength(FLT_MAX);
    } else {
        j->SetMaxLength(j->GetLength());
        j->SetMinLength(j->GetLength());
    }
}

// --- target -------------------------------------------------------------------

Point TargetJoint::target() const {
    return b2_ ? world_->impl_->points(static_cast<b2MouseJoint*>(b2_)->GetTarget()) : Point{};
}

void TargetJoint::setTarget(double x, double y) {
    if (!b2_ || !finite(x, y)) return;
    static_cast<b2MouseJoint*>(b2_)->SetTarget(world_->impl_->metres(x, y));
}

double TargetJoint::maxForce() const { return b2_ ? static_cast<b2MouseJoint*>(b2_)->GetMaxForce() : 0; }

void TargetJoint::setMaxForce(double newtons) {
    if (b2_ && finite(newtons) && newtons >= 0) static_cast<b2MouseJoint*>(b2_)->SetMaxForce(static_cast<float>(newtons));
}

// Box2D 2.4 gives a mouse joint no stiffness of its own: without this it
// would not pull at all.
void TargetJoint::applySpring() {
    auto* j = static_cast<b2MouseJoint*>(b2_);
    float stiffness = 0, damping = 0;
    // The ground body has no mass, so body B's alone counts: 2 kg at 1 Hz gives a stiffness of 2 *
    // (2 * pi)^2, about 79 N/m.
    b2LinearStiffness(stiffness, damping, static_cast<float>(frequency_), static_cast<float>(dampingRatio_),
                      j->GetBodyA(), j->GetBodyB());
    j->SetStiffness(stiffness);
    j->SetDamping(damping);
}

} // namespace tav::physics
