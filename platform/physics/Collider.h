// Collider components: the shared base (centre, trigger flag, body it belongs to) and the box,
// sphere and capsule shapes. Their world pose follows the object's Transform.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace vm {

class Physics;
class Rigidbody;
struct ColliderNative;

/// A collider's shape in world units (the object's lossy scale applied), as the world builds it.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    glm::vec3 halfExtents{0.0f};  ///< box
    float radius = 0;             ///< sphere, capsule
    float height = 0;             ///< capsule, end to end including both caps
    int axis = 1;                 ///< capsule: 0 x, 1 y, 2 z (local axes of the object)
    bool operator==(const ColliderShape&) const = default;
};

/// Base of every collider. A collider joins the physics world of its engine while it is enabled
/// on an active object. Without a Rigidbody on its object or an ancestor it is static.
class Collider : public Component {
    VM_COMPONENT(Collider, Component)
public:
    static void Describe(TypeBuilder<Collider>& t);

    glm::vec3 center{0.0f};  ///< in the object's local space
    bool isTrigger = false;  ///< reports overlaps instead of blocking

    /// The Rigidbody this collider moves with (its object's or an ancestor's), or null.
    Rigidbody* attachedRigidbody() const;
    /// Creation order among the colliders of this engine: the order contacts are dispatched in.
    std::uint64_t id() const { return id_; }
    /// World position of `center`.
    glm::vec3 worldCenter() const;

    /// The shape at the object's current scale.
    virtual ColliderShape WorldShape(const glm::vec3& lossyScale) const = 0;

protected:
    Collider() = default;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Replaces field values no shape can have (NaN, a bad axis) with defaults, with a log line.
    virtual void CheckFields() {}
    void FieldDefaulted(const char* field, const std::string& used) const;

    Physics* physics_ = nullptr;        // set while the collider is in a world
    ColliderNative* native_ = nullptr;  // owned by the world

private:
    friend class Physics;
    friend class PhysicsWorld;
    std::uint64_t id_ = 0;
};

class BoxCollider : public Collider {
    VM_COMPONENT(BoxCollider, Collider)
public:
    static void Describe(TypeBuilder<BoxCollider>& t);
    glm::vec3 size{1.0f};
    ColliderShape WorldShape(const glm::vec3& lossyScale) const override;

protected:
    void CheckFields() override;
};

class SphereCollider : public Collider {
    VM_COMPONENT(SphereCollider, Collider)
public:
    static void Describe(TypeBuilder<SphereCollider>& t);
    float radius = 0.5f;
    /// Scaled by the largest scale component: a sphere stays a sphere.
    ColliderShape WorldShape(const glm::vec3& lossyScale) const override;

protected:
    void CheckFields() override;
};

class CapsuleCollider : public Collider {
    VM_COMPONENT(CapsuleCollider, Collider)
public:
    static void Describe(TypeBuilder<CapsuleCollider>& t);
    float radius = 0.5f;
    float height = 2;   ///< end to end, including both caps; below 2 × radius it is a sphere
    int direction = 1;  ///< 0 x, 1 y, 2 z
    ColliderShape WorldShape(const glm::vec3& lossyScale) const override;

protected:
    void CheckFields() override;
};

}  // namespace vm
