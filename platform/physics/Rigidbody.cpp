// Rigidbody component: field binding, queued forces, sleep state, joining and leaving the world.
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

namespace vm {

namespace {
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("constraints", &Rigidbody::constraints)
        .field("velocity", &Rigidbody::velocity)
        .field("angularVelocity", &Rigidbody::angularVelocity);
    t.op("WakeUp", &Rigidbody::WakeUp);
}

void Rigidbody::OnEnable() {
    // The finite test is needed because NaN passes `mass <= 0` as false. So -2, NaN and infinity
    // all become 1, while 1e-9 goes through.
    if (!std::isfinite(mass) || mass <= 0) {
        log().Warning("Rigidbody.mass of " + name() + " is " + std::to_string(mass) + "; 1 is used");
        mass = 1;
    }
    // Joins last, so the world never receives a zero, negative or non-finite mass from here.
    Physics::Of(engine()).Add(*this);
}

void Rigidbody::OnDisable() {
    // Forces still queued are dropped, so enabling the body again does not replay them.
    pending_.clear();
    if (physics_) physics_->Remove(*this);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!Finite(force)) {
        log().Warning("Rigidbody.AddForce on " + name() + ": force is not finite, ignored");
        return;
    }
    // The zero point is only a filler for this kind. The queue also takes forces before the body
    // is enabled, since OnEnable does not clear it.
    pending_.push_back({force, glm::vec3(0.0f), mode, PendingForce::Kind::Central});
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode) {
    if (!Finite(force) || !Finite(position)) {
        log().Warning("Rigidbody.AddForceAtPosition on " + name() + ": value is not finite, ignored");
        return;
    }
    // The point is stored as given, so it does not follow the body if that moves before the step.
    pending_.push_back({force, position, mode, PendingForce::Kind::AtPoint});
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!Finite(torque)) {
        log().Warning("Rigidbody.AddTorque on " + name() + ": torque is not finite, ignored");
        return;
    }
    pending_.push_back({torque, glm::vec3(0.0f), mode, PendingForce::Kind::Torque});
}

// A body without a native counterpart counts as awake.
bool Rigidbody::IsSleeping() const {
    return native_ && native_->body && native_->body->getActivationState() == ISLAND_SLEEPING;
}

// Before the native body exists the request is kept in `wake_`. Passing true makes Bullet activate
// kinematic bodies too and restart the sleep timer.
void Rigidbody::WakeUp() {
    if (native_ && native_->body)
        native_->body->activate(true);
    else
        wake_ = true;
}

glm::vec3 Rigidbody::position() const { return transform().position(); }

}  // namespace vm
