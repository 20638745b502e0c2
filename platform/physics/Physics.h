// The physics service of one engine: the world of colliders, bodies and character capsules, its
// step at each fixed step (FramePhase::AfterFixedStep), the contact callbacks and the ray casts.
#pragma once

#include "platform/physics/PhysicsTypes.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vm {

class Collider;
class Engine;
class PhysicsWorld;
class Rigidbody;

/// One per engine: `Physics::Of(engine)`. The first use registers the step with the engine's
/// fixed step, so the world advances by Time::fixedDeltaTime per fixed step and not at all at
/// time scale 0.
///
/// Each step: colliders and kinematic bodies take their Transform's pose, queued forces apply,
/// Bullet steps, dynamic bodies write their pose and velocity back, then contacts are
/// dispatched on the main loop to ContactHandler components (ContactHandler.h).
///
/// Contact rules:
/// - A pair is reported only when at least one side can move: trigger callbacks need a
///   Rigidbody (kinematic is fine) or a CharacterController on one side; collision callbacks
///   need a dynamic Rigidbody on one side. Two static colliders never report.
/// - Colliders of a Rigidbody's object and children (without a body of their own) are its parts.
///   Colliders of a CharacterController's object and children ride on it: they count as a
///   kinematic body, and the capsule never touches them.
/// - Each step's events go out exits first, then enters, then stays; within each group by the
///   pair's collider ids (creation order), the older collider's side first. Both sides get it.
/// - A collider that is disabled, deactivated or destroyed ends its contacts without exit
///   events on either side; enabled again while overlapping, it gets a new enter. Destroy takes
///   effect at the end of the frame, so until then its contacts go on as usual.
///
/// Queries see colliders where the latest step (or SyncTransforms, or enabling the collider)
/// put them; after SetAutoSyncTransforms(true) every query syncs first.
class Physics {
public:
    explicit Physics(Engine& engine);
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;
    ~Physics();

    /// The service of `engine`, registered with its fixed step.
    static Physics& Of(Engine& engine);

    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& gravity);
    /// When true, every query first brings the world to the Transforms' poses.
    void SetAutoSyncTransforms(bool on);

    /// Brings every collider and kinematic body to its Transform's pose now.
    void SyncTransforms();

    /// Closest hit of a ray of `maxDistance` along `direction` (normalised here); a ray that
    /// starts inside a collider does not hit that collider.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = kInfinity,
                                      LayerMask layerMask = kDefaultRaycastLayers,
                                      QueryTriggers queryTriggers = QueryTriggers::Collide);
    /// Closest hit on the segment from `start` to `end`.
    std::optional<RaycastHit> Linecast(const glm::vec3& start, const glm::vec3& end,
                                       LayerMask layerMask = kDefaultRaycastLayers,
                                       QueryTriggers queryTriggers = QueryTriggers::Collide);
    /// Every collider the ray hits, nearest first (ties by collider id).
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = kInfinity,
                                       LayerMask layerMask = kDefaultRaycastLayers,
                                       QueryTriggers queryTriggers = QueryTriggers::Collide);

    /// One physics step of `dt` seconds and its contact callbacks. The engine runs it at each
    /// fixed step; benchmarks and tools may run steps of their own. Ignored from a callback.
    void Simulate(float dt);

    std::size_t colliderCount() const;
    std::size_t bodyCount() const;
    const PhysicsCounters& counters() const;

    // Used by the physics components.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    std::uint64_t NextColliderId() { return ++lastColliderId_; }
    PhysicsWorld& world() { return *world_; }

private:
    std::unique_ptr<PhysicsWorld> world_;
    Engine* engine_ = nullptr;
    std::uint64_t lastColliderId_ = 0;
};

}  // namespace vm
