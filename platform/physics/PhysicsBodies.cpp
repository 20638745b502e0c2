// Rigid bodies in the Bullet world: a body built from its parts, its properties kept in step
// with the component, queued forces, velocities before the step and the write-back after it.
#include "platform/physics/PhysicsWorld.h"

#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

constexpr float kSleepLinear = 0.05f;  // m/s
constexpr float kSleepAngular = 0.1f;  // rad/s

/// Content drag means: each step divides the speed by (1 + drag·dt). Bullet damps by (1 - d)^dt
/// per step; this picks d so that both agree at the step length in use.
float DragToDamping(float drag, float dt) {
    // The negated comparisons also turn NaN into no damping, and a zero step length cannot reach
    // the division below.
    if (!(drag > 0.0f) || !(dt > 0.0f)) return 0.0f;
    // Solving (1 - d)^dt = 1 / (1 + drag·dt) for d gives this power. With drag 1 and dt 0.02 it is
    // 1 - 1.02^-50, about 0.63; one step then keeps 0.37^0.02, about 0.98 of the speed, the same
    // as 1 / 1.02.
    const float d = 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
    return std::clamp(d, 0.0f, 1.0f);
}

// Bullet reads a mass of zero as immovable, so zero and negative values are raised to a tiny
// positive mass. NaN and infinity become 1.
float SafeMass(float mass) { return std::isfinite(mass) ? std::max(mass, 1e-6f) : 1.0f; }

// Gives 0 on a frozen axis and 1 on a free one; with just the y flag set, (1, 0, 1).
btVector3 AxisFactor(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                     RigidbodyConstraints z) {
    return {HasFlag(c, x) ? 0.0f : 1.0f, HasFlag(c, y) ? 0.0f : 1.0f, HasFlag(c, z) ? 0.0f : 1.0f};
}

}  // namespace

// Serves both the first build and later ones: the body leaves the world, gets its shape, mass,
// pose and velocities, and goes back in. SyncBodyProperties later compares the component with the
// values recorded at the end.
void PhysicsWorld::RebuildBody(BodyNative& b) {
    Rigidbody& rb = *b.rb;
    // Bullet files a body by its shape bounds and flags when it is added, so it has to be out of
    // the world while these change.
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
            // The part's pose in the body's frame: for an unrotated body at (0, 2, 0) and a
            // collider at (1, 2, 0) it is (1, 0, 0). partPoses keeps the order of parts.
            const btTransform rel = bodyT.inverse() * PoseToBt(ColliderPose(*part));
            b.partPoses.push_back(rel);
            compound->addChildShape(rel, part->btShape.get());
        }
        b.compound = std::move(compound);
        shape = b.compound.get();
    }

    const float mass = kinematic ? 0.0f : SafeMass(rb.mass);
    btVector3 inertia(0, 0, 0);
    // Without parts there is no volume to take inertia from. It stays zero, which Bullet treats as
    // no response to torque.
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
    // SnapshotVelocities measures a kinematic body's motion from here; starting at the current
    // pose keeps a rebuild from looking like a jump.
    b.previousStep = bodyT;
    if (kinematic) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        // Kinematic bodies stay awake, so WriteBack does not skip them as sleeping and their
        // previousStep keeps advancing.
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const btVector3 linearFactor =
            AxisFactor(rb.constraints, RigidbodyConstraints::FreezePositionX,
                       RigidbodyConstraints::FreezePositionY, RigidbodyConstraints::FreezePositionZ);
        const btVector3 angularFactor =
            AxisFactor(rb.constraints, RigidbodyConstraints::FreezeRotationX,
                       RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ);
        b.body->setLinearVelocity((IsFinite(rb.velocity) ? ToBt(rb.velocity) : btVector3(0, 0, 0)) *
                                  linearFactor);
        b.body->setAngularVelocity(
            (IsFinite(rb.angularVelocity) ? ToBt(rb.angularVelocity) : btVector3(0, 0, 0)) * angularFactor);
        // Bullet's defaults put anything slower than 0.8 m/s to sleep: a rolling ball would stop.
        b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
        // Forced, because the plain setter would not leave DISABLE_DEACTIVATION, the state a
        // formerly kinematic body is still in.
        b.body->forceActivationState(ACTIVE_TAG);
        b.body->activate(true);
        // Fast small bodies sweep their centre so they do not pass through thin floors.
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 size = hi - lo;
        // Sweeping begins once a step moves the body more than half its thinnest side: a ball of
        // radius 0.5 gets a threshold of 0.5 and a swept radius of 0.2. Without parts the
        // threshold is 0, which turns sweeping off.
        const float smallest = b.parts.empty() ? 0.0f : std::min({size.x(), size.y(), size.z()});
        b.body->setCcdMotionThreshold(smallest * 0.5f);
        b.body->setCcdSweptSphereRadius(smallest * 0.2f);
    }
    b.proxy.kind = kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    b.body->setUserPointer(&b.proxy);
    world_.addRigidBody(b.body.get(), kAllFilter, kAllFilter);

    // Comes after addRigidBody, which gives a dynamic body the world's gravity unless the flag is
    // already set, and so would overwrite a value set earlier.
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

// Pushes component changes to bodies in the world without a rebuild. An unchanged property costs a
// comparison and does not wake a sleeping body. Bodies built as kinematic are skipped, whatever
// the component says now.
void PhysicsWorld::SyncBodyProperties(float dt) {
    for (auto& bp : bodies_) {
        BodyNative& b = *bp;
        Rigidbody& rb = *b.rb;
        if (!b.inWorld || b.kinematicBuilt) continue;
        btRigidBody& body = *b.body;
        // The raw mass is compared and recorded, not the corrected one: a mass of 0 is built as
        // 1e-6 but still matches its record of 0 at the next sync.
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
        // dt belongs to the key because the damping is fitted to the step length, so a new step
        // length recomputes it even when both drags are unchanged.
        if (const glm::vec3 damping(rb.drag, rb.angularDrag, dt); damping != b.dampingBuilt) {
            b.dampingBuilt = damping;
            body.setDamping(DragToDamping(rb.drag, dt), DragToDamping(rb.angularDrag, dt));
        }
        // Handled before the velocities, which are multiplied by the factors set here.
        if (rb.constraints != b.constraintsBuilt) {
            b.constraintsBuilt = rb.constraints;
            body.setLinearFactor(AxisFactor(rb.constraints, RigidbodyConstraints::FreezePositionX,
                                            RigidbodyConstraints::FreezePositionY,
                                            RigidbodyConstraints::FreezePositionZ));
            body.setAngularFactor(AxisFactor(rb.constraints, RigidbodyConstraints::FreezeRotationX,
                                             RigidbodyConstraints::FreezeRotationY,
                                             RigidbodyConstraints::FreezeRotationZ));
        }
        // WriteBack stores Bullet's result in both fields, so a difference means the component was
        // assigned since then. Setting the velocity unconditionally would keep waking resting
        // bodies.
        if (rb.velocity != b.velocityWritten) {
            if (IsFinite(rb.velocity)) {
                body.setLinearVelocity(ToBt(rb.velocity) * body.getLinearFactor());
                body.activate(true);
            } else {
                Warn("velocity of " + rb.name() + " is not finite, kept as it was");
                rb.velocity = b.velocityWritten;
            }
            b.velocityWritten = rb.velocity;
        }
        if (rb.angularVelocity != b.angularWritten) {
            if (IsFinite(rb.angularVelocity)) {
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
            // Dropped rather than kept, or forces gathered while kinematic or out of the world
            // would all strike at once later.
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
                        // An angular acceleration ignores inertia: 10 rad/s² over a 0.02 s step
                        // adds 0.2 rad/s. The factor is applied by hand because setAngularVelocity
                        // does not do it, unlike the torque calls above.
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
            // Bullet divides by mass, so these two modes multiply by it first. A velocity change
            // of 3 on a mass of 2 becomes an impulse of 6, which adds 3 m/s.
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

// Keeps the motion from before the solver changes it; VelocityAt uses these values for the
// relative velocity of a contact.
void PhysicsWorld::SnapshotVelocities(float dt) {
    for (auto& b : bodies_) {
        if (!b->inWorld) continue;
        const btRigidBody& body = *b->body;
        b->centreBefore = ToGlm(body.getCenterOfMassPosition());
        if (b->kinematicBuilt) {
            btVector3 lin, ang;
            // A kinematic body is moved by its pose, so its velocity is the difference from the
            // previous pose over dt: 0.1 m in 0.02 s is 5 m/s.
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
        // The first pass after falling asleep still writes, so the final resting pose and velocity
        // reach the component.
        if (asleep && b->writtenAsleep) continue;
        b->writtenAsleep = asleep;
        if (b->kinematicBuilt) {
            b->previousStep = body.getWorldTransform();
        } else {
            Transform& t = rb.transform();
            const btTransform& w = body.getWorldTransform();
            t.SetPosition(ToGlm(w.getOrigin()));
            t.SetRotation(ToGlm(w.getRotation()));
            // Read back from the component rather than copied from Bullet, so the record matches
            // what the Transform returns, rounding included.
            b->written = BodyPose(rb);
        }
        rb.velocity = ToGlm(body.getLinearVelocity());
        rb.angularVelocity = ToGlm(body.getAngularVelocity());
        b->velocityWritten = rb.velocity;
        b->angularWritten = rb.angularVelocity;
    }
}

}  // namespace vm
