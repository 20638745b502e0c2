// The Bullet world of one engine: which Bullet object stands for which collider or body, keeping
// them in step with the Transforms and the component fields, forces, the step and write-back.
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

constexpr int kAllFilter = btBroadphaseProxy::AllFilter;
constexpr float kSleepLinear = 0.05f;  // m/s
constexpr float kSleepAngular = 0.1f;  // rad/s

btTransform PoseToBt(const Pose& p) {
    const glm::quat q = glm::normalize(p.rotation);
    return btTransform(ToBt(q), ToBt(p.position));
}

/// The pose of a collider's shape: its object's pose moved by the scaled centre. A character
/// capsule stays upright whatever its object's rotation.
Pose ColliderPose(const ColliderNative& n) {
    const Transform& t = n.collider->transform();
    if (n.controller) return Pose{n.collider->worldCenter(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
    if (!t.parent() && n.collider->center == glm::vec3(0.0f)) return Pose{t.localPosition, t.localRotation};
    return Pose{t.TransformPoint(n.collider->center), t.rotation()};
}

/// Read every step for every body: a root object's pose is its local one, without matrices.
Pose BodyPose(const Rigidbody& rb) {
    const Transform& t = rb.transform();
    if (!t.parent()) return Pose{t.localPosition, t.localRotation};
    return Pose{t.position(), t.rotation()};
}

bool SameTransform(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// Bullet damps by (1 - d)^dt per step; the drag of the well-known engine divides the speed by
/// (1 + drag·dt) per step. This picks d so that both agree at the step length in use.
float DragToDamping(float drag, float dt) {
    if (!(drag > 0.0f) || !(dt > 0.0f)) return 0.0f;
    const float d = 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
    return std::clamp(d, 0.0f, 1.0f);
}

float SafeMass(float mass) { return std::isfinite(mass) ? std::max(mass, 1e-6f) : 1.0f; }

btVector3 AxisFactor(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                     RigidbodyConstraints z) {
    return {HasFlag(c, x) ? 0.0f : 1.0f, HasFlag(c, y) ? 0.0f : 1.0f, HasFlag(c, z) ? 0.0f : 1.0f};
}

std::unique_ptr<btConvexShape> MakeCapsule(int axis, float radius, float height) {
    const float cylinder = std::max(height - 2 * radius, 0.0f);
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// World

PhysicsWorld::PhysicsWorld() {
    filter_.world = this;
    world_.getPairCache()->setOverlapFilterCallback(&filter_);
    world_.setGravity(ToBt(gravity_));
    // Static objects sleep and are refreshed by hand when they move.
    world_.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& n : colliders_)
        if (n->object) world_.removeCollisionObject(n->object.get());
    for (auto& b : bodies_)
        if (b->inWorld) world_.removeRigidBody(b->body.get());
}

void PhysicsWorld::Warn(const std::string& what) const {
    if (engine_) engine_->log().Warning("physics: " + what);
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    if (!Finite(g)) {
        Warn("gravity is not finite, kept as it was");
        return;
    }
    gravity_ = g;
    world_.setGravity(ToBt(g));  // bodies without gravity carry BT_DISABLE_WORLD_GRAVITY
    for (auto& b : bodies_)
        if (b->body && b->inWorld) b->body->activate(true);
}

bool PhysicsWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    const auto* ia = static_cast<const ProxyInfo*>(oa->getUserPointer());
    const auto* ib = static_cast<const ProxyInfo*>(ob->getUserPointer());
    return ia && ib && world->WouldPair(*ia, *ib);
}

bool PhysicsWorld::WouldPair(const ProxyInfo& a, const ProxyInfo& b) const {
    if (a.kind == BodyKind::Static && b.kind == BodyKind::Static) return false;
    // Parts and riders of one body or one character capsule never meet each other.
    const void* ownerA = OwnerOf(a);
    const void* ownerB = OwnerOf(b);
    if (ownerA && ownerA == ownerB) return false;
    if (a.kind == BodyKind::Controller && OwnedByCapsule(*a.collider, b)) return false;
    if (b.kind == BodyKind::Controller && OwnedByCapsule(*b.collider, a)) return false;
    if (a.trigger || b.trigger) return true;  // one side moves: checked above
    return a.kind == BodyKind::Dynamic || b.kind == BodyKind::Dynamic;
}

const void* PhysicsWorld::OwnerOf(const ProxyInfo& info) {
    if (info.body) return info.body;
    if (!info.collider) return nullptr;
    if (info.collider->body) return info.collider->body;
    return info.collider->carrier;
}

Collider* PhysicsWorld::ColliderOf(const ProxyInfo& info, int part) {
    if (info.collider) return info.collider->collider;
    if (!info.body || info.body->parts.empty()) return nullptr;
    if (!info.body->compound) return info.body->parts.front()->collider;
    if (part < 0 || part >= static_cast<int>(info.body->parts.size())) return nullptr;
    return info.body->parts[static_cast<std::size_t>(part)]->collider;
}

GameObject& PhysicsWorld::ObjectOf(const ProxyInfo& info) {
    return info.collider ? info.collider->collider->gameObject() : info.body->rb->gameObject();
}

bool PhysicsWorld::OwnedByCapsule(const ColliderNative& capsule, const ProxyInfo& info) {
    const GameObject& owner = capsule.collider->gameObject();
    for (const Transform* t = &ObjectOf(info).transform(); t; t = t->parent())
        if (&t->gameObject() == &owner) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Membership

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.native_) return;
    auto n = std::make_unique<ColliderNative>();
    n->collider = &c;
    n->controller = dynamic_cast<CharacterController*>(&c);
    n->id = c.id_;
    n->proxy.collider = n.get();
    c.native_ = n.get();
    colliders_.push_back(std::move(n));
    topologyDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderNative* n = c.native_;
    if (!n) return;
    DropPairsOf(n->id);
    BodyNative* body = n->body;
    const bool part = n->represented && !n->object && body;
    Unrepresent(*n);
    // The body's shape still points at this collider's shape: rebuild it before that goes.
    if (part) RebuildBody(*body);
    for (auto& other : colliders_)
        if (other->carrier == n) {
            other->carrier = nullptr;  // its riders are re-resolved before the next use
            topologyDirty_ = true;
        }
    c.native_ = nullptr;
    c.physics_ = nullptr;
    std::erase_if(colliders_, [n](const auto& p) { return p.get() == n; });
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.native_) return;
    auto b = std::make_unique<BodyNative>();
    b->rb = &rb;
    b->proxy.body = b.get();
    rb.native_ = b.get();
    bodies_.push_back(std::move(b));
    topologyDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyNative* b = rb.native_;
    if (!b) return;
    if (b->inWorld) world_.removeRigidBody(b->body.get());
    b->inWorld = false;
    // Its colliders become static (or join a body further up) at the next resolve.
    for (auto& n : colliders_) {
        if (n->body != b) continue;
        if (n->object) world_.removeCollisionObject(n->object.get());
        n->object.reset();
        n->body = nullptr;
        n->represented = false;
    }
    rb.native_ = nullptr;
    rb.physics_ = nullptr;
    std::erase_if(bodies_, [b](const auto& p) { return p.get() == b; });
    topologyDirty_ = true;
}

PhysicsWorld::Attachment PhysicsWorld::FindAttachment(const ColliderNative& n) const {
    if (n.controller) return {};
    for (const Transform* at = &n.collider->transform(); at; at = at->parent())
        for (const auto& component : at->gameObject().components()) {
            if (auto* rb = dynamic_cast<Rigidbody*>(component.get()); rb && rb->native_)
                return {rb->native_, nullptr};
            if (auto* cc = dynamic_cast<CharacterController*>(component.get()); cc && cc->native_)
                return {nullptr, cc->native_};
        }
    return {};
}

void PhysicsWorld::ResolveTopology() {
    topologyDirty_ = false;
    for (auto& n : colliders_) {
        const Attachment a = FindAttachment(*n);
        const bool trigger = !n->controller && n->collider->isTrigger;
        const BodyKind kind = n->controller ? BodyKind::Controller
                              : a.body ? (a.body->rb->isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic)
                              : a.carrier ? BodyKind::Kinematic
                                          : BodyKind::Static;
        n->parentSeen = n->collider->transform().parent();
        if (n->represented && n->body == a.body && n->carrier == a.carrier && n->trigger == trigger &&
            n->kind == kind)
            continue;
        Unrepresent(*n);
        n->body = a.body;
        n->carrier = a.carrier;
        n->trigger = trigger;
        n->kind = kind;
        Represent(*n);
    }
    for (auto& b : bodies_)
        if (b->dirty || !b->inWorld || b->kinematicBuilt != b->rb->isKinematic) RebuildBody(*b);
}

void PhysicsWorld::Unrepresent(ColliderNative& n) {
    if (!n.represented) return;
    if (n.object) {
        world_.removeCollisionObject(n.object.get());
        n.object.reset();
    } else if (n.body) {
        std::erase(n.body->parts, &n);
        n.body->dirty = true;
    }
    n.represented = false;
}

void PhysicsWorld::BuildShape(ColliderNative& n) {
    const glm::vec3 scale = n.collider->transform().lossyScale();
    n.shape = n.collider->WorldShape(scale);
    n.centerBuilt = n.collider->center;
    const ColliderShape& s = n.shape;
    if (n.controller) {
        // The object in the world carries the skin, so that what the capsule stops against (a
        // skin away) touches it; sweeps use the capsule itself.
        const float skin =
            std::isfinite(n.controller->skinWidth) ? std::max(n.controller->skinWidth, 0.0f) : 0.0f;
        n.skinBuilt = n.controller->skinWidth;
        n.btShape = MakeCapsule(1, s.radius + skin, s.height + 2 * skin);
        n.sweepShape = MakeCapsule(1, s.radius, s.height);
        return;
    }
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            n.btShape = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
            break;
        case ColliderShape::Kind::Sphere:
            n.btShape = std::make_unique<btSphereShape>(s.radius);
            break;
        case ColliderShape::Kind::Capsule:
            n.btShape = MakeCapsule(s.axis, s.radius, s.height);
            break;
    }
}

void PhysicsWorld::Represent(ColliderNative& n) {
    if (!n.btShape) BuildShape(n);
    n.proxy.kind = n.kind;
    n.proxy.trigger = n.trigger;
    n.represented = true;
    if (n.body && !n.trigger) {
        auto& parts = n.body->parts;
        parts.insert(
            std::upper_bound(parts.begin(), parts.end(), &n,
                             [](const ColliderNative* a, const ColliderNative* b) { return a->id < b->id; }),
            &n);
        n.body->dirty = true;
        return;
    }
    n.pose = ColliderPose(n);
    if (n.controller) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, n.btShape.get());
        auto body = std::make_unique<btRigidBody>(info);
        // Kinematic: Bullet takes its velocity from how far Move carried it between steps, so
        // that dynamic bodies in its way are pushed and wake up.
        body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setCenterOfMassTransform(PoseToBt(n.pose));
        body->forceActivationState(DISABLE_DEACTIVATION);
        body->setUserPointer(&n.proxy);
        world_.addRigidBody(body.get(), kAllFilter, kAllFilter);
        n.object = std::move(body);
        return;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(n.btShape.get());
    const bool moving = n.body || n.carrier;
    int flags = moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (n.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setWorldTransform(PoseToBt(n.pose));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    // A collider riding on a body or a capsule keeps looking for overlaps; a static one sleeps.
    object->forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    object->setUserPointer(&n.proxy);
    world_.addCollisionObject(object.get(), kAllFilter, kAllFilter);
    n.object = std::move(object);
}

void PhysicsWorld::RebuildBody(BodyNative& b) {
    Rigidbody& rb = *b.rb;
    if (b.inWorld) world_.removeRigidBody(b.body.get());
    b.inWorld = false;

    const Pose pose = BodyPose(rb);
    const btTransform bodyT = PoseToBt(pose);
    const bool kinematic = rb.isKinematic;
    btCollisionShape* shape = nullptr;
    b.partPoses.clear();
    const bool direct = b.parts.size() == 1 && &b.parts.front()->collider->gameObject() == &rb.gameObject() &&
                        b.parts.front()->collider->center == glm::vec3(0.0f);
    if (direct) {
        shape = b.parts.front()->btShape.get();
        b.partPoses.push_back(btTransform::getIdentity());
        b.compound.reset();
    } else {
        auto compound =
            std::make_unique<btCompoundShape>(b.parts.size() > 8, static_cast<int>(b.parts.size()));
        for (ColliderNative* part : b.parts) {
            const btTransform rel = bodyT.inverse() * PoseToBt(ColliderPose(*part));
            b.partPoses.push_back(rel);
            compound->addChildShape(rel, part->btShape.get());
        }
        b.compound = std::move(compound);
        shape = b.compound.get();
    }

    const float mass = kinematic ? 0.0f : SafeMass(rb.mass);
    btVector3 inertia(0, 0, 0);
    if (!kinematic && !b.parts.empty()) shape->calculateLocalInertia(mass, inertia);
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
    }
    // setMassProps marks a massless body static; a kinematic one must not be.
    int flags = b.body->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    b.body->setCenterOfMassTransform(bodyT);
    b.body->updateInertiaTensor();
    b.previousStep = bodyT;
    if (kinematic) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const btVector3 linearFactor =
            AxisFactor(rb.constraints, RigidbodyConstraints::FreezePositionX,
                       RigidbodyConstraints::FreezePositionY, RigidbodyConstraints::FreezePositionZ);
        const btVector3 angularFactor =
            AxisFactor(rb.constraints, RigidbodyConstraints::FreezeRotationX,
                       RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ);
        b.body->setLinearVelocity((Finite(rb.velocity) ? ToBt(rb.velocity) : btVector3(0, 0, 0)) *
                                  linearFactor);
        b.body->setAngularVelocity(
            (Finite(rb.angularVelocity) ? ToBt(rb.angularVelocity) : btVector3(0, 0, 0)) * angularFactor);
        // Bullet's defaults put anything slower than 0.8 m/s to sleep: a rolling ball would stop.
        b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
        b.body->forceActivationState(ACTIVE_TAG);
        b.body->activate(true);
        // Fast small bodies sweep their centre so they do not pass through thin floors.
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 size = hi - lo;
        const float smallest = b.parts.empty() ? 0.0f : std::min({size.x(), size.y(), size.z()});
        b.body->setCcdMotionThreshold(smallest * 0.5f);
        b.body->setCcdSweptSphereRadius(smallest * 0.2f);
    }
    b.proxy.kind = kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    b.body->setUserPointer(&b.proxy);
    world_.addRigidBody(b.body.get(), kAllFilter, kAllFilter);

    if (rb.useGravity) {
        b.body->setFlags(b.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.body->setGravity(ToBt(gravity_));
    } else {
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.body->setGravity(btVector3(0, 0, 0));
    }
    b.body->setDamping(DragToDamping(rb.drag, lastDt_), DragToDamping(rb.angularDrag, lastDt_));
    b.dampingBuilt = glm::vec3(rb.drag, rb.angularDrag, lastDt_);
    b.body->setLinearFactor(AxisFactor(rb.constraints, RigidbodyConstraints::FreezePositionX,
                                       RigidbodyConstraints::FreezePositionY,
                                       RigidbodyConstraints::FreezePositionZ));
    b.body->setAngularFactor(AxisFactor(rb.constraints, RigidbodyConstraints::FreezeRotationX,
                                        RigidbodyConstraints::FreezeRotationY,
                                        RigidbodyConstraints::FreezeRotationZ));

    b.kinematicBuilt = kinematic;
    b.massBuilt = rb.mass;
    b.gravityBuilt = rb.useGravity;
    b.constraintsBuilt = rb.constraints;
    b.written = pose;
    b.velocityWritten = rb.velocity;
    b.angularWritten = rb.angularVelocity;
    b.inWorld = true;
    b.dirty = false;
    if (rb.wake_) b.body->activate(true);
    rb.wake_ = false;
}

// ---------------------------------------------------------------------------------------------
// Keeping in step with the components

void PhysicsWorld::SyncTransforms() {
    for (auto& n : colliders_)
        if (n->represented && (n->collider->transform().parent() != n->parentSeen ||
                               n->trigger != (!n->controller && n->collider->isTrigger)))
            topologyDirty_ = true;
    for (auto& b : bodies_)
        if (b->kinematicBuilt != b->rb->isKinematic) topologyDirty_ = true;
    if (topologyDirty_) ResolveTopology();

    // Size, scale or centre changes rebuild the shape (and the body it belongs to).
    for (auto& n : colliders_) {
        if (!n->represented) continue;
        if (n->controller) {
            RefreshCapsule(*n);
            continue;
        }
        const ColliderShape now = n->collider->WorldShape(n->collider->transform().lossyScale());
        if (!n->object && n->body) {
            BodyNative& b = *n->body;
            const bool wasDirect = !b.compound;
            const bool direct = b.parts.size() == 1 && n->collider->center == glm::vec3(0.0f) &&
                                &n->collider->gameObject() == &b.rb->gameObject();
            if (now == n->shape && wasDirect == direct) continue;
            if (b.inWorld) world_.removeRigidBody(b.body.get());
            b.inWorld = false;
            if (now != n->shape) BuildShape(*n);
            b.dirty = true;
        } else if (now != n->shape) {
            world_.removeCollisionObject(n->object.get());
            BuildShape(*n);
            n->object->setCollisionShape(n->btShape.get());
            world_.addCollisionObject(n->object.get(), kAllFilter, kAllFilter);
        }
    }
    for (auto& b : bodies_)
        if (b->dirty || !b->inWorld) RebuildBody(*b);
    SyncPoses();
}

void PhysicsWorld::SyncPoses() {
    for (auto& n : colliders_) {
        if (!n->object) continue;
        const Pose p = ColliderPose(*n);
        if (p == n->pose) continue;
        // A capsule set somewhere by hand (not carried by Move) must not hit things at the speed
        // of that jump: Bullet takes a kinematic object's velocity from its last two poses.
        const bool teleported = n->controller && glm::length(p.position - n->pose.position) > 1e-4f;
        n->pose = p;
        n->object->setWorldTransform(PoseToBt(p));
        if (teleported) n->object->setInterpolationWorldTransform(n->object->getWorldTransform());
        world_.updateSingleAabb(n->object.get());
    }
    for (auto& b : bodies_) {
        if (!b->inWorld) continue;
        const Pose p = BodyPose(*b->rb);
        if (p != b->written) {
            b->written = p;
            if (b->kinematicBuilt) {
                b->body->setWorldTransform(PoseToBt(p));  // velocity follows from the move
            } else {
                b->body->setCenterOfMassTransform(PoseToBt(p));  // a teleport: no velocity from it
                b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
                b->body->activate(true);
                b->writtenAsleep = false;
            }
            world_.updateSingleAabb(b->body.get());
        }
        if (!b->compound) continue;
        const btTransform bodyT = PoseToBt(p);
        bool moved = false;
        for (std::size_t i = 0; i < b->parts.size(); ++i) {
            const btTransform rel = bodyT.inverse() * PoseToBt(ColliderPose(*b->parts[i]));
            if (SameTransform(rel, b->partPoses[i])) continue;
            b->partPoses[i] = rel;
            b->compound->updateChildTransform(static_cast<int>(i), rel, false);
            moved = true;
        }
        if (moved) {
            b->compound->recalculateLocalAabb();
            world_.updateSingleAabb(b->body.get());
        }
    }
}

void PhysicsWorld::RefreshCapsule(ColliderNative& n) {
    const ColliderShape now = n.controller->WorldShape(n.collider->transform().lossyScale());
    if (now == n.shape && n.skinBuilt == n.controller->skinWidth) return;
    world_.removeRigidBody(static_cast<btRigidBody*>(n.object.get()));
    BuildShape(n);
    n.object->setCollisionShape(n.btShape.get());
    world_.addRigidBody(static_cast<btRigidBody*>(n.object.get()), kAllFilter, kAllFilter);
}

void PhysicsWorld::SyncBodyProperties(float dt) {
    for (auto& bp : bodies_) {
        BodyNative& b = *bp;
        Rigidbody& rb = *b.rb;
        if (!b.inWorld || b.kinematicBuilt) continue;
        btRigidBody& body = *b.body;
        if (rb.mass != b.massBuilt) {
            b.massBuilt = rb.mass;
            btVector3 inertia(0, 0, 0);
            const float mass = SafeMass(rb.mass);
            if (!b.parts.empty()) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
            body.setMassProps(mass, inertia);
            body.updateInertiaTensor();
            body.activate(true);
        }
        if (rb.useGravity != b.gravityBuilt) {
            b.gravityBuilt = rb.useGravity;
            if (rb.useGravity) {
                body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
                body.setGravity(ToBt(gravity_));
            } else {
                body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
                body.setGravity(btVector3(0, 0, 0));
            }
            body.activate(true);
        }
        if (const glm::vec3 damping(rb.drag, rb.angularDrag, dt); damping != b.dampingBuilt) {
            b.dampingBuilt = damping;
            body.setDamping(DragToDamping(rb.drag, dt), DragToDamping(rb.angularDrag, dt));
        }
        if (rb.constraints != b.constraintsBuilt) {
            b.constraintsBuilt = rb.constraints;
            body.setLinearFactor(AxisFactor(rb.constraints, RigidbodyConstraints::FreezePositionX,
                                            RigidbodyConstraints::FreezePositionY,
                                            RigidbodyConstraints::FreezePositionZ));
            body.setAngularFactor(AxisFactor(rb.constraints, RigidbodyConstraints::FreezeRotationX,
                                             RigidbodyConstraints::FreezeRotationY,
                                             RigidbodyConstraints::FreezeRotationZ));
        }
        if (rb.velocity != b.velocityWritten) {
            if (Finite(rb.velocity)) {
                body.setLinearVelocity(ToBt(rb.velocity) * body.getLinearFactor());
                body.activate(true);
            } else {
                Warn("velocity of " + rb.name() + " is not finite, kept as it was");
                rb.velocity = b.velocityWritten;
            }
            b.velocityWritten = rb.velocity;
        }
        if (rb.angularVelocity != b.angularWritten) {
            if (Finite(rb.angularVelocity)) {
                body.setAngularVelocity(ToBt(rb.angularVelocity) * body.getAngularFactor());
                body.activate(true);
            } else {
                Warn("angular velocity of " + rb.name() + " is not finite, kept as it was");
                rb.angularVelocity = b.angularWritten;
            }
            b.angularWritten = rb.angularVelocity;
        }
    }
}

void PhysicsWorld::ApplyForces() {
    for (auto& bp : bodies_) {
        Rigidbody& rb = *bp->rb;
        if (rb.pending_.empty()) continue;
        if (!bp->inWorld || bp->kinematicBuilt) {
            rb.pending_.clear();
            continue;
        }
        btRigidBody& body = *bp->body;
        const float mass = SafeMass(rb.mass);
        for (const Rigidbody::PendingForce& f : rb.pending_) {
            const btVector3 v = ToBt(f.vector);
            using Kind = Rigidbody::PendingForce::Kind;
            if (f.kind == Kind::Torque) {
                switch (f.mode) {
                    case ForceMode::Force:
                        body.applyTorque(v);
                        break;
                    case ForceMode::Impulse:
                        body.applyTorqueImpulse(v);
                        break;
                    case ForceMode::Acceleration:
                        body.setAngularVelocity(body.getAngularVelocity() +
                                                v * lastDt_ * body.getAngularFactor());
                        break;
                    case ForceMode::VelocityChange:
                        body.setAngularVelocity(body.getAngularVelocity() + v * body.getAngularFactor());
                        break;
                }
                continue;
            }
            const bool scaled = f.mode == ForceMode::Acceleration || f.mode == ForceMode::VelocityChange;
            const btVector3 amount = scaled ? v * mass : v;
            const bool impulse = f.mode == ForceMode::Impulse || f.mode == ForceMode::VelocityChange;
            if (f.kind == Kind::Central) {
                if (impulse)
                    body.applyCentralImpulse(amount);
                else
                    body.applyCentralForce(amount);
            } else {
                const btVector3 rel = ToBt(f.at) - body.getCenterOfMassPosition();
                if (impulse)
                    body.applyImpulse(amount, rel);
                else
                    body.applyForce(amount, rel);
            }
        }
        rb.pending_.clear();
        body.activate(true);
    }
}

void PhysicsWorld::SnapshotVelocities(float dt) {
    for (auto& b : bodies_) {
        if (!b->inWorld) continue;
        const btRigidBody& body = *b->body;
        b->centreBefore = ToGlm(body.getCenterOfMassPosition());
        if (b->kinematicBuilt) {
            btVector3 lin, ang;
            btTransformUtil::calculateVelocity(b->previousStep, body.getWorldTransform(), dt, lin, ang);
            b->linearBefore = ToGlm(lin);
            b->angularBefore = ToGlm(ang);
        } else {
            b->linearBefore = ToGlm(body.getLinearVelocity());
            b->angularBefore = ToGlm(body.getAngularVelocity());
        }
    }
}

void PhysicsWorld::WriteBack(float /*dt*/) {
    for (auto& b : bodies_) {
        if (!b->inWorld) continue;
        Rigidbody& rb = *b->rb;
        const btRigidBody& body = *b->body;
        // A sleeping body does not move: once written asleep it needs no more writes.
        const bool asleep = !body.isActive();
        if (asleep && b->writtenAsleep) continue;
        b->writtenAsleep = asleep;
        if (b->kinematicBuilt) {
            b->previousStep = body.getWorldTransform();
        } else {
            Transform& t = rb.transform();
            const btTransform& w = body.getWorldTransform();
            t.SetPosition(ToGlm(w.getOrigin()));
            t.SetRotation(ToGlm(w.getRotation()));
            b->written = BodyPose(rb);
        }
        rb.velocity = ToGlm(body.getLinearVelocity());
        rb.angularVelocity = ToGlm(body.getAngularVelocity());
        b->velocityWritten = rb.velocity;
        b->angularWritten = rb.angularVelocity;
    }
}

void PhysicsWorld::PrepareQuery() {
    // Colliders that joined since the last step take their pose as they are represented.
    if (autoSyncTransforms)
        SyncTransforms();
    else if (topologyDirty_)
        ResolveTopology();
}

void PhysicsWorld::Step(float dt) {
    if (stepping_) {
        Warn("a physics step was asked for from a contact callback; ignored");
        return;
    }
    stepping_ = true;
    lastDt_ = dt;
    SyncTransforms();
    SyncBodyProperties(dt);
    ApplyForces();
    SnapshotVelocities(dt);
    world_.stepSimulation(dt, 0);
    WriteBack(dt);
    CollectContacts();
    Dispatch();
    stepping_ = false;
}

}  // namespace vm
