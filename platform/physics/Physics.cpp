// The physics service's public face: per-engine registration with the fixed step and the calls
// that forward to the Bullet world.
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

namespace vm {

Physics::Physics(Engine& engine) : world_(std::make_unique<PhysicsWorld>()), engine_(&engine) {
    world_->SetEngine(&engine);
    // The callback holds this, so the service must stay at its address while the engine can still
    // run it. The step length is read on each run, so a changed fixedDeltaTime counts from the
    // next step.
    engine.AddSystem(FramePhase::AfterFixedStep, SystemOrder::kPhysics, "physics",
                     [this](Engine& e) { Simulate(e.time().fixedDeltaTime); });
}

// Defined here because unique_ptr needs the complete PhysicsWorld to destroy it, and the header
// only declares that type.
Physics::~Physics() = default;

Physics& Physics::Of(Engine& engine) { return engine.Service<Physics>(); }

glm::vec3 Physics::gravity() const { return world_->gravity(); }
void Physics::SetGravity(const glm::vec3& gravity) { world_->SetGravity(gravity); }
// Only sets the flag; no poses are brought over by this call itself.
void Physics::SetAutoSyncTransforms(bool on) { world_->autoSyncTransforms = on; }
void Physics::SyncTransforms() { world_->SyncTransforms(); }

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                           float maxDistance, LayerMask layerMask,
                                           QueryTriggers queryTriggers) {
    return world_->Raycast(origin, direction, maxDistance, layerMask, queryTriggers);
}

std::optional<RaycastHit> Physics::Linecast(const glm::vec3& start, const glm::vec3& end, LayerMask layerMask,
                                            QueryTriggers queryTriggers) {
    const glm::vec3 d = end - start;
    const float length = glm::length(d);
    // Written as a negation so that NaN is refused along with zero length, which would divide by
    // zero below. From (0, 0, 0) to (0, 3, 4) the ray has length 5 and direction (0, 0.6, 0.8).
    if (!(length > 0.0f)) return std::nullopt;
    return world_->Raycast(start, d / length, length, layerMask, queryTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, LayerMask layerMask,
                                            QueryTriggers queryTriggers) {
    return world_->RaycastAll(origin, direction, maxDistance, layerMask, queryTriggers);
}

void Physics::Simulate(float dt) {
    // Zero, negative and NaN fail the first test and infinity the second, so the world is not
    // stepped by such a dt.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    world_->Step(dt);
}

std::size_t Physics::colliderCount() const { return world_->colliderCount(); }
std::size_t Physics::bodyCount() const { return world_->bodyCount(); }
const PhysicsCounters& Physics::counters() const { return world_->counters(); }

void Physics::Add(Collider& collider) {
    // The world takes the collider first; physics_ is set after that, and Collider::OnDisable
    // relies on it to know there is something to remove.
    world_->AddCollider(collider);
    collider.physics_ = this;
}
void Physics::Remove(Collider& collider) { world_->RemoveCollider(collider); }
// Same order as for colliders: the body is in the world before its physics_ pointer is set.
void Physics::Add(Rigidbody& body) {
    world_->AddBody(body);
    body.physics_ = this;
}
void Physics::Remove(Rigidbody& body) { world_->RemoveBody(body); }

}  // namespace vm
