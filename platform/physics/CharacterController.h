// The character capsule: moved by explicit displacement with swept collision, sliding along what
// it meets, climbing steps and walkable slopes, and reporting whether it stands on the ground.
#pragma once

#include "platform/physics/Collider.h"

namespace vm {

/// An upright capsule (always along world Y) that Move() carries through the world. It is
/// blocked by every solid collider, static or not, except those of its own object and children;
/// triggers never block it. Dynamic bodies in its way are pushed by the physics step (the
/// capsule acts as a kinematic body moving at the speed it was moved with), and the capsule
/// counts as a body for trigger contacts. `center` places it on its object; `isTrigger` is not
/// used. Its object needs no Rigidbody (one there would fight Move for the Transform).
class CharacterController : public Collider {
    VM_COMPONENT(CharacterController, Collider)
public:
    static void Describe(TypeBuilder<CharacterController>& t);

    float radius = 0.5f;
    float height = 2;         ///< end to end, including both caps
    float slopeLimit = 45;    ///< degrees: steeper ground cannot be walked up and is not ground
    float stepOffset = 0.3f;  ///< steps up to this height are climbed while walking on the ground
    float skinWidth = 0.08f;  ///< gap kept between the capsule and what it touches

    /// Moves by `motion` (world units) as far as the world allows, sliding along what it hits.
    /// The upward part, the sideways part and the downward part are swept in that order. While
    /// the last Move ended grounded, walking also climbs steps and follows the ground down by up
    /// to `stepOffset`. Returns what blocked which part. Does nothing on a disabled controller.
    CollisionFlags Move(const glm::vec3& motion);

    /// True when the last Move's downward part was blocked by ground within the slope limit.
    bool isGrounded() const { return grounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    /// Displacement of the last Move divided by the delta time of the phase it ran in (the fixed
    /// step inside FixedUpdate); 0 at time scale 0.
    glm::vec3 velocity() const { return velocity_; }

    /// The velocity contacts see: what the capsule had before the Move that something blocked,
    /// so that walking or falling into a body reports the speed of the impact.
    glm::vec3 impactVelocity() const { return impactVelocity_; }

    ColliderShape WorldShape(const glm::vec3& lossyScale) const override;

protected:
    void CheckFields() override;

private:
    bool grounded_ = false;
    CollisionFlags flags_ = CollisionFlags::None;
    glm::vec3 velocity_{0.0f};
    glm::vec3 impactVelocity_{0.0f};
};

}  // namespace vm
