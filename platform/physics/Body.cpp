/*
 * Wraps a Box2D body, converting between points and degrees outside and float metres and radians
 * inside. Public operations test b2_ first, so a removed body ignores setters, and numeric setters
 * also drop values that are not finite. Position and rotation are answered from doubles saved by
 * synced() for as long as the Box2D transform stays the same; setPosition() and setRotation()
 * refresh them and then move the bound node.
 */
#include "platform/physics/Body.h"

#include "platform/physics/WorldImpl.h"

namespace tav::physics {

Body::~Body() = default;

// Exact float comparison works here because the saved values were copied from the same body. One
// changed component makes x(), y() and rotation() all read from Box2D. The caller must have
// checked b2_.
bool Body::movedSinceSync() const {
    const b2Vec2 p = b2_->GetPosition();
    return p.x != lastBx_ || p.y != lastBy_ || b2_->GetAngle() != lastBa_;
}

// Must run after SetTransform(): it reads the transform back, and an old one saved here would make
// the next read look like a movement.
void Body::synced(double x, double y, double rotation) {
    lastX_ = x, lastY_ = y, lastRotation_ = rotation;
    const b2Vec2 p = b2_->GetPosition();
    lastBx_ = p.x, lastBy_ = p.y, lastBa_ = b2_->GetAngle();
}

BodyType Body::type() const {
    // A removed body reads as Static.
    if (!b2_) return BodyType::Static;
    switch (b2_->GetType()) {
    case b2_staticBody: return BodyType::Static;
    case b2_kinematicBody: return BodyType::Kinematic;
    case b2_dynamicBody: break;
    }
    return BodyType::Dynamic;
}

void Body::setType(BodyType t) {
    if (!b2_) return;
    // Box2D zeroes the velocities of a body that becomes static, so switching it back to Dynamic
    // starts from rest.
    b2_->SetType(t == BodyType::Static ? b2_staticBody : t == BodyType::Kinematic ? b2_kinematicBody : b2_dynamicBody);
}

double Body::x() const {
    if (!b2_) return 0;
    // After setPosition(0.1, 0) this returns exactly 0.1 until the body moves, not 0.1 rounded
    // through float metres.
    return movedSinceSync() ? b2_->GetPosition().x * world_->scale_ : lastX_;
}

double Body::y() const {
    if (!b2_) return 0;
    return movedSinceSync() ? b2_->GetPosition().y * world_->scale_ : lastY_;
}

double Body::rotation() const {
    if (!b2_) return 0;
    return movedSinceSync() ? b2_->GetAngle() * kDegreesPerRadian : lastRotation_;
}

void Body::setPosition(double x, double y) {
    if (!b2_ || !finite(x, y)) return;
    // Read before the transform changes; afterwards movedSinceSync() would be true and a rotation
    // set to 30 could come back slightly off.
    const double rot = rotation();
    b2_->SetTransform(world_->impl_->metres(x, y), b2_->GetAngle());
    synced(x, y, rot);
    if (NodePtr n = bound_ ? node_.lock() : nullptr) n->setPosition(x, y);
}

void Body::setRotation(double degrees) {
    if (!b2_ || !finite(degrees)) return;
    // Read first for the same reason as the rotation in setPosition().
    const double px = x(), py = y();
    b2_->SetTransform(b2_->GetPosition(), static_cast<float>(degrees / kDegreesPerRadian));
    synced(px, py, degrees);
    if (NodePtr n = bound_ ? node_.lock() : nullptr) n->setRotation(degrees);
}

Point Body::center() const {
    if (!b2_) return {};
    return world_->impl_->points(b2_->GetWorldCenter());
}

Point Body::linearVelocity() const {
    if (!b2_) return {};
    return world_->impl_->points(b2_->GetLinearVelocity());
}

void Body::setLinearVelocity(double vx, double vy) {
    if (!b2_ || !finite(vx, vy)) return;
    b2_->SetLinearVelocity(world_->impl_->metres(vx, vy));
}

double Body::angularVelocity() const { return b2_ ? b2_->GetAngularVelocity() * kDegreesPerRadian : 0; }

void Body::setAngularVelocity(double degreesPerSecond) {
    if (!b2_ || !finite(degreesPerSecond)) return;
    b2_->SetAngularVelocity(static_cast<float>(degreesPerSecond / kDegreesPerRadian));
}

void Body::applyLinearImpulse(double ix, double iy, double px, double py) {
    if (!b2_ || !finite(ix, iy) || !finite(px, py)) return;
    // Only the point of application is scaled; the impulse is already in N s. Off the centre of
    // mass it also adds spin, and the final true wakes a sleeping body.
    b2_->ApplyLinearImpulse(b2Vec2(static_cast<float>(ix), static_cast<float>(iy)), world_->impl_->metres(px, py),
                            true);
}

void Body::applyForce(double fx, double fy, double px, double py) {
    if (!b2_ || !finite(fx, fy) || !finite(px, py)) return;
    b2_->ApplyForce(b2Vec2(static_cast<float>(fx), static_cast<float>(fy)), world_->impl_->metres(px, py), true);
}

void Body::applyTorque(double newtonMetres) {
    if (b2_ && finite(newtonMetres)) b2_->ApplyTorque(static_cast<float>(newtonMetres), true);
}

void Body::applyAngularImpulse(double impulse) {
    if (b2_ && finite(impulse)) b2_->ApplyAngularImpulse(static_cast<float>(impulse), true);
}

double Body::mass() const { return b2_ ? b2_->GetMass() : 0; }
bool Body::awake() const { return b2_ && b2_->IsAwake(); }
void Body::setAwake(bool awake) {
    // In Box2D, putting a body to sleep also clears its velocities and pending forces.
    if (b2_) b2_->SetAwake(awake);
}

double Body::linearDamping() const { return b2_ ? b2_->GetLinearDamping() : 0; }
void Body::setLinearDamping(double d) {
    // A negative damping would speed the body up, so it is ignored and the previous value stays.
    if (b2_ && finite(d) && d >= 0) b2_->SetLinearDamping(static_cast<float>(d));
}
double Body::angularDamping() const { return b2_ ? b2_->GetAngularDamping() : 0; }
void Body::setAngularDamping(double d) {
    if (b2_ && finite(d) && d >= 0) b2_->SetAngularDamping(static_cast<float>(d));
}
bool Body::fixedRotation() const { return b2_ && b2_->IsFixedRotation(); }
void Body::setFixedRotation(bool fixed) {
    // Box2D also stops any current spin here and recomputes the mass data.
    if (b2_) b2_->SetFixedRotation(fixed);
}
bool Body::bullet() const { return b2_ && b2_->IsBullet(); }
void Body::setBullet(bool bullet) {
    if (b2_) b2_->SetBullet(bullet);
}
bool Body::sensor() const {
    if (!b2_) return false;
    // One sensor fixture is enough for true, while setSensor() changes them all. A body without
    // fixtures reads false even after setSensor(true).
    for (const b2Fixture* f = b2_->GetFixtureList(); f; f = f->GetNext())
        if (f->IsSensor()) return true;
    return false;
}
void Body::setSensor(bool sensor) {
    if (!b2_) return;
    for (b2Fixture* f = b2_->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(sensor);
}
double Body::gravityScale() const { return b2_ ? b2_->GetGravityScale() : 0; }
void Body::setGravityScale(double s) {
    // Negative values are allowed, unlike damping: -1 makes the body accelerate against gravity.
    if (b2_ && finite(s)) b2_->SetGravityScale(static_cast<float>(s));
}
bool Body::enabled() const { return b2_ && b2_->IsEnabled(); }
void Body::setEnabled(bool enabled) {
    if (b2_) b2_->SetEnabled(enabled);
}

void Body::remove() {
    // Left to the world, which owns the body and its joints; once b2_ is null a repeated call does
    // nothing.
    if (b2_ && world_) world_->forget(*this);
}

} // namespace tav::physics
