/*
 * Owns the Box2D world and the wrappers apps hold, and moves state between bodies and display
 * nodes once a frame. Creating a body or joint stores the wrapper's address in Box2D's user data
 * and a strong reference in a map, so a pointer read back in a callback stays valid until forget()
 * or SayGoodbye() drops the entry. During a step contacts are only queued; frame() delivers them
 * afterwards, when the world is unlocked and callbacks may change it. Creation and forget() do
 * nothing while the world is locked.
 */
#include "platform/physics/World.h"

#include "platform/physics/WorldImpl.h"

#include <algorithm>
#include <cfloat>

namespace tav::physics {

World::Impl::Impl(double pointsPerMetre) : scale(pointsPerMetre) {
    world.SetContactListener(this);
    world.SetDestructionListener(this);
}

b2Body* World::Impl::groundBody() {
    if (!ground) {
        b2BodyDef def;
        def.type = b2_staticBody;
        ground = world.CreateBody(&def);
    }
    return ground;
}

void World::Impl::record(b2Contact* contact, CollisionPhase phase) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Body* a = wrapper(fa->GetBody());
    Body* b = wrapper(fb->GetBody());
    // Bodies without a wrapper, such as the ground, are not reported. DestroyBody() also ends
    // contacts and lands here, so a wrapper must outlive that call.
    if (!a || !b) return;
    PendingContact p{phase, a->weak_from_this(), b->weak_from_this(), fa->IsSensor() || fb->IsSensor(), {}};
    // Sensor contacts have no manifold points, so they and ended contacts carry no position.
    if (phase == CollisionPhase::Began && contact->GetManifold()->pointCount > 0) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        p.point = points(wm.points[0]);
    }
    contacts.push_back(std::move(p));
}

void World::Impl::BeginContact(b2Contact* contact) { record(contact, CollisionPhase::Began); }
void World::Impl::EndContact(b2Contact* contact) { record(contact, CollisionPhase::Ended); }

// A joint going because one of its bodies goes.
void World::Impl::SayGoodbye(b2Joint* joint) {
    Joint* j = wrapper(joint);
    if (!j) return;
    // Cleared before the erase, which frees j when the map held the last reference.
    j->b2_ = nullptr;
    j->world_ = nullptr;
    joints.erase(j);
}

World::World(Loop& loop, double pointsPerMetre)
    : loop_(loop), scale_(finite(pointsPerMetre) && pointsPerMetre > 0 ? pointsPerMetre : kPointsPerMetre),
      impl_(std::make_unique<Impl>(scale_)) {}

World::~World() {
    impl_->alive.reset();  // a callback that destroyed the world stops the delivery
    // Wrappers the app still holds outlive this world, so their pointers into it are cleared
    // before it is freed.
    for (auto& [p, b] : impl_->bodies) b->b2_ = nullptr, b->world_ = nullptr;
    for (auto& [p, j] : impl_->joints) j->b2_ = nullptr, j->world_ = nullptr;
    impl_.reset();  // the frame listener's token goes with it
}

void World::start() {
    if (impl_->frameToken) return;
    impl_->frameToken = makeOwnerToken();
    // After a pause the first step takes one frame's time rather than the whole length of the
    // pause.
    impl_->haveLastStep = false;
    loop_.addEnterFrame([this](double t) { frame(t); }, impl_->frameToken);
}

void World::pause() { impl_->frameToken.reset(); }
bool World::running() const { return impl_->frameToken != nullptr; }

void World::setGravity(double gx, double gy) {
    if (!finite(gx, gy)) return;
    impl_->world.SetGravity(b2Vec2(static_cast<float>(gx), static_cast<float>(gy)));
}

Point World::gravity() const {
    b2Vec2 g = impl_->world.GetGravity();
    return {g.x, g.y};
}

void World::setIterations(int velocity, int position) {
    if (velocity >= 1) velocityIterations_ = velocity;
    if (position >= 0) positionIterations_ = position;
}

std::size_t World::bodyCount() const { return impl_->bodies.size(); }
std::size_t World::jointCount() const { return impl_->joints.size(); }

namespace {

bool validDef(const BodyDef& d) {
    // Sizes, density, friction, bounce and damping must be zero or more; gravityScale may be
    // negative, which makes a body rise under normal gravity.
    for (double v : {d.radius, d.width, d.height, d.density, d.friction, d.bounce, d.linearDamping,
                     d.angularDamping})
        if (!finite(v) || v < 0) return false;
    if (!finite(d.gravityScale) || !finite(d.x, d.y) || !finite(d.rotation)) return false;
    if (d.center && !finite(d.center->x, d.center->y)) return false;
    return true;
}

b2BodyType b2Type(BodyType t) {
    switch (t) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Dynamic: break;
    }
    return b2_dynamicBody;
}

// Smaller shapes have no area Box2D can take a centre of mass from.
constexpr double kMinSize = 0.1;  // points

} // namespace

BodyPtr World::addBody(const NodePtr& node, const BodyDef& def) {
    if (!node || !node->isAlive()) return nullptr;
    if (auto it = impl_->byNode.find(node.get()); it != impl_->byNode.end()) {
        if (it->second->node_.lock() == node) return nullptr;  // one body per node
        it->second->remove();  // left by a node destroyed without being removed, at this address
    }
    if (impl_->world.IsLocked() || !validDef(def)) return nullptr;
    const double sx = std::abs(node->xScale()), sy = std::abs(node->yScale());
    BodyDef d = def;
    // A size of 0 means take it from the node. Scale is used without its sign, as a mirrored node
    // still has a positive size: a 40 by 60 node at scale 0.5 gives a radius of min(20, 30) / 2 =
    // 10.
    if (d.shape == Shape::Circle && d.radius == 0) d.radius = std::min(node->width() * sx, node->height() * sy) / 2;
    if (d.shape == Shape::Box && d.width == 0) d.width = node->width() * sx;
    if (d.shape == Shape::Box && d.height == 0) d.height = node->height() * sy;
    if (!d.center) {
        const Bounds b = node->localBounds();
        // Here the sign counts: bounds 0 to 40 at xScale -0.5 put the centre at -10, on the
        // mirrored side of the node's position.
        d.center = Point{(b.xMin + b.xMax) / 2 * node->xScale(), (b.yMin + b.yMax) / 2 * node->yScale()};
    }
    d.x = node->x(), d.y = node->y(), d.rotation = node->rotation();
    // Validates again, this time with the sizes and position taken from the node.
    BodyPtr body = addBody(d);
    if (!body) return nullptr;
    body->node_ = node;
    body->bound_ = true;
    impl_->byNode[node.get()] = body.get();
    // A weak reference, so the node's listener does not keep a removed body alive.
    node->onRemoved([w = std::weak_ptr<Body>(body)] {
        if (auto b = w.lock()) b->remove();
    });
    return body;
}

BodyPtr World::addBody(const BodyDef& def) {
    if (impl_->world.IsLocked() || !validDef(def)) return nullptr;
    b2Shape* shape = nullptr;
    b2CircleShape circle;
    b2PolygonShape box;
    const Point c = def.center.value_or(Point{});
    if (def.shape == Shape::Circle) {
        if (def.radius < kMinSize / 2) return nullptr;
        circle.m_radius = static_cast<float>(def.radius / scale_);
        circle.m_p = impl_->metres(c.x, c.y);
        shape = &circle;
    } else {
        if (def.width < kMinSize || def.height < kMinSize) return nullptr;
        // SetAsBox() takes half sizes: 60 points at 30 per metre is 2 m, passed as 1.
        box.SetAsBox(static_cast<float>(def.width / 2 / scale_), static_cast<float>(def.height / 2 / scale_),
                     impl_->metres(c.x, c.y), 0.0f);
        shape = &box;
    }
    BodyPtr body(new Body());
    b2BodyDef bd;
    bd.type = b2Type(def.type);
    bd.position = impl_->metres(def.x, def.y);
    bd.angle = static_cast<float>(def.rotation / kDegreesPerRadian);
    bd.linearDamping = static_cast<float>(def.linearDamping);
    bd.angularDamping = static_cast<float>(def.angularDamping);
    bd.fixedRotation = def.fixedRotation;
    bd.bullet = def.bullet;
    bd.gravityScale = static_cast<float>(def.gravityScale);
    bd.userData.pointer = reinterpret_cast<std::uintptr_t>(body.get());
    b2FixtureDef fd;
    fd.shape = shape;
    fd.density = static_cast<float>(def.density);
    fd.friction = static_cast<float>(def.friction);
    fd.restitution = static_cast<float>(def.bounce);
    fd.isSensor = def.sensor;
    b2Body* b = impl_->world.CreateBody(&bd);
    if (!b) return nullptr;
    b->CreateFixture(&fd);
    body->world_ = this;
    body->b2_ = b;
    body->synced(def.x, def.y, def.rotation);
    impl_->bodies[body.get()] = body;
    return body;
}

DistanceJointPtr World::newDistanceJoint(const BodyPtr& a, const BodyPtr& b, double ax, double ay, double bx,
                                         double by) {
    if (!a || !b || a == b || !a->exists() || !b->exists() || a->world_ != this || b->world_ != this) return nullptr;
    if (!finite(ax, ay) || !finite(bx, by) || impl_->world.IsLocked()) return nullptr;
    const double length = std::hypot(bx - ax, by - ay);
    DistanceJointPtr j(new DistanceJoint());
    // Anchors are kept in each body's own frame, so they turn and move with it. Anchors at (0, 0)
    // and (30, 40) give a length of 50 points, about 1.67 m.
    j->b2_ = createDistance(impl_->world, a->b2_, b->b2_, a->b2_->GetLocalPoint(impl_->metres(ax, ay)),
                            b->b2_->GetLocalPoint(impl_->metres(bx, by)), static_cast<float>(length / scale_),
                            j.get());
    if (!j->b2_) return nullptr;
    j->world_ = this;
    j->a_ = a;
    j->b_ = b;
    j->length_ = length;
    j->applySpring();
    impl_->joints[j.get()] = j;
    return j;
}

TargetJointPtr World::newTargetJoint(const BodyPtr& body, double x, double y) {
    if (!body || !body->exists() || body->world_ != this || body->type() != BodyType::Dynamic) return nullptr;
    if (!finite(x, y) || impl_->world.IsLocked()) return nullptr;
    b2MouseJointDef def;
    def.bodyA = impl_->groundBody();
    def.bodyB = body->b2_;
    def.target = impl_->metres(x, y);
    def.maxForce = 1000.0f * body->b2_->GetMass();
    TargetJointPtr j(new TargetJoint());
    // wrapper() reads this back as Joint*, so the address is converted to the base class before it
    // becomes an integer.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(static_cast<Joint*>(j.get()));
    j->b2_ = impl_->world.CreateJoint(&def);
    if (!j->b2_) return nullptr;
    j->world_ = this;
    j->b_ = body;
    j->frequency_ = TargetJoint::kDefaultFrequency;
    j->dampingRatio_ = TargetJoint::kDefaultDampingRatio;
    j->applySpring();
    // A sleeping body would not respond to the joint until something woke it.
    body->b2_->SetAwake(true);
    impl_->joints[j.get()] = j;
    return j;
}

int World::addCollisionListener(CollisionListener fn) {
    // Ids start at 1, so 0 can only mean that nothing was added.
    if (!fn) return 0;
    impl_->listeners.emplace_back(impl_->nextListener, std::move(fn));
    return impl_->nextListener++;
}

void World::removeCollisionListener(int id) {
    auto& v = impl_->listeners;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& l) { return l.first == id; }), v.end());
}

void World::forget(Body& body) {
    Impl& im = *impl_;
    if (im.world.IsLocked()) return;  // no app code runs inside a step
    // The bodies map may hold the last other reference; this one lasts until the function has
    // finished with body.
    BodyPtr keep = body.shared_from_this();
    b2Body* b = body.b2_;
    // Cleared first, so that contacts ended by DestroyBody() are queued for a body that already
    // counts as gone, and frame() skips them.
    body.b2_ = nullptr;
    body.world_ = nullptr;
    if (body.bound_) {
        auto it = im.byNode.find(body.node_.lock().get());
        if (it != im.byNode.end() && it->second == &body) im.byNode.erase(it);
        else
            for (auto i = im.byNode.begin(); i != im.byNode.end(); ++i)  // the node is already gone
                if (i->second == &body) {
                    im.byNode.erase(i);
                    break;
                }
    }
    im.world.DestroyBody(b);  // its joints say goodbye first
    im.bodies.erase(&body);
}

void World::forget(Joint& joint) {
    Impl& im = *impl_;
    if (im.world.IsLocked()) return;
    JointPtr keep = joint.shared_from_this();
    b2Joint* j = joint.b2_;
    joint.b2_ = nullptr;
    joint.world_ = nullptr;
    // Box2D calls SayGoodbye() only for joints lost with a body, so a joint removed here has to be
    // taken out of the map by hand.
    im.world.DestroyJoint(j);
    im.joints.erase(&joint);
}

void World::frame(double frameTimeMs) {
    Impl& im = *impl_;
    double dtMs = im.haveLastStep ? frameTimeMs - im.lastStepMs : Loop::kFrameMs;
    im.haveLastStep = true;
    im.lastStepMs = frameTimeMs;
    // A clock that goes back gives 0 and no step; a long stall is cut to two frames, and the rest
    // of that time is lost.
    dtMs = std::clamp(dtMs, 0.0, 2 * Loop::kFrameMs);

    // Nodes first: a removed node takes its body, a node moved from outside
    // carries its body along.
    for (b2Body* b = im.world.GetBodyList(); b;) {
        // Fetched before remove(), which may destroy b.
        b2Body* next = b->GetNext();
        Body* body = Impl::wrapper(b);
        if (body && body->bound_) {
            NodePtr node = body->node_.lock();
            if (!node || !node->isAlive()) {
                body->remove();
            } else if (node->x() != body->lastX_ || node->y() != body->lastY_ ||
                       node->rotation() != body->lastRotation_) {
                b->SetTransform(im.metres(node->x(), node->y()),
                                static_cast<float>(node->rotation() / kDegreesPerRadian));
                body->synced(node->x(), node->y(), node->rotation());
            }
        }
        b = next;
    }

    if (dtMs > 0) {
        im.world.Step(static_cast<float>(dtMs / 1000), velocityIterations_, positionIterations_);
        // Left as it was when no step is made, since the joints then still hold the impulses of
        // the previous step.
        im.invDt = static_cast<float>(1000 / dtMs);
    }

    for (b2Body* b = im.world.GetBodyList(); b; b = b->GetNext()) {
        Body* body = Impl::wrapper(b);
        if (!body || b->GetType() == b2_staticBody || !body->movedSinceSync()) continue;
        const Point p = im.points(b->GetPosition());
        // A body that cannot rotate gets its stored rotation back, not one converted through
        // Box2D's float radians, which could differ slightly from what the node was given.
        const double rot = b->IsFixedRotation() ? body->lastRotation_ : b->GetAngle() * kDegreesPerRadian;
        body->synced(p.x, p.y, rot);
        // The node gets the same numbers as synced(), so next frame's exact comparison sees a
        // change only if other code moved the node.
        if (NodePtr node = body->bound_ ? body->node_.lock() : nullptr) {
            node->setPosition(p.x, p.y);
            node->setRotation(rot);
        }
    }

    // Contacts last. A callback may remove bodies, joints, nodes or this
    // world; nothing below touches `this` once the world is gone.
    std::vector<PendingContact> events;
    // Swapping empties the queue first: a callback that removes a touching body queues an end of
    // contact, which must not grow the vector being walked.
    events.swap(im.contacts);
    std::weak_ptr<bool> alive = im.alive;
    Loop& loop = loop_;
    auto gone = [](const BodyPtr& a, const BodyPtr& b) { return !a || !b || !a->exists() || !b->exists(); };
    for (auto& e : events) {
        BodyPtr a = e.a.lock(), b = e.b.lock();
        if (gone(a, b)) continue;
        for (int side = 0; side < 2; ++side) {
            const BodyPtr& self = side == 0 ? a : b;
            if (gone(a, b) || !self->onCollision_) continue;
            // A copy, so a callback that replaces its own listener does not destroy the function
            // being run.
            CollisionListener fn = self->onCollision_;
            Collision c{e.phase, self, side == 0 ? b : a, e.sensor, e.point};
            loop.guard([&] { fn(c); });
            // Must come directly after each callback: once the world is destroyed, im refers to
            // freed memory.
            if (alive.expired()) return;
        }
        if (gone(a, b)) continue;
        Collision c{e.phase, a, b, e.sensor, e.point};
        // Walks a copy, since callbacks may add or remove listeners. One added now first hears the
        // next contact.
        auto listeners = im.listeners;
        for (auto& entry : listeners) {
            const int want = entry.first;
            if (std::none_of(im.listeners.begin(), im.listeners.end(), [&](const auto& l) { return l.first == want; }))
                continue;  // removed by an earlier callback
            auto& fn = entry.second;
            loop.guard([&] { fn(c); });
            if (alive.expired()) return;
            if (gone(a, b)) break;
        }
    }
}

} // namespace tav::physics
