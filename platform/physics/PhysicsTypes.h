// Small value types of the physics layer: layer masks, force modes, body constraints, the
// character controller's collision flags, trigger handling of queries and the raycast hit.
#pragma once

#include "platform/core/Object.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <limits>

namespace vm {

class Collider;
class GameObject;
class Rigidbody;

/// One bit per GameObject::layer (0..31).
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = ~LayerMask{0};
/// Objects on this layer are skipped by queries that use the default mask.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~(LayerMask{1} << kIgnoreRaycastLayer);
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// True when `mask` contains `layer`; a layer outside 0..31 is in no mask.
inline bool LayerInMask(int layer, LayerMask mask) {
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

/// How Rigidbody::AddForce reads its vector.
enum class ForceMode {
    Force,           ///< newtons, applied over the next step (mass matters)
    Acceleration,    ///< m/s², applied over the next step (mass ignored)
    Impulse,         ///< N·s, at once (mass matters)
    VelocityChange,  ///< m/s, at once (mass ignored)
};

/// Axes a dynamic body may not move along or turn about (world axes), as bit flags.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 2 | 4 | 8,
    FreezeRotation = 16 | 32 | 64,
    FreezeAll = FreezePosition | FreezeRotation,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool HasFlag(RigidbodyConstraints flags, RigidbodyConstraints f) {
    return (static_cast<int>(flags) & static_cast<int>(f)) == static_cast<int>(f);
}

/// What blocked a CharacterController::Move, as bit flags.
enum class CollisionFlags : int {
    None = 0,
    Sides = 1,  ///< something blocked the sideways part (walls, slopes steeper than the limit)
    Above = 2,  ///< something blocked the upward part
    Below = 4,  ///< walkable ground blocked the downward part
};
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
inline CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
inline bool HasFlag(CollisionFlags flags, CollisionFlags f) {
    return (static_cast<int>(flags) & static_cast<int>(f)) != 0;
}

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

/// Work the world has done since it was made, counted for tests and benchmarks.
struct PhysicsCounters {
    /// World poses of colliders with a Bullet object of their own, worked out from the Transforms.
    std::uint64_t poseReads = 0;
    /// Of those, the poses handed to Bullet because they had changed.
    std::uint64_t poseWrites = 0;
    /// Times a collider's objects were searched for contact handlers.
    std::uint64_t handlerResolves = 0;
};

/// The first surface a ray or line met. The handles read null once the collider is gone.
struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  ///< surface normal at `point`, facing the ray
    float distance = 0;      ///< from the ray's origin
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  ///< the body the collider belongs to; null for a static collider

    GameObject* gameObject() const;
};

}  // namespace vm
