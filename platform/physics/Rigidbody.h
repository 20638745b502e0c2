// A rigid body: the colliders of its object and children move as one; dynamic ones are simulated
// and written back to the Transform after each step, kinematic ones follow their Transform.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

#include <glm/glm.hpp>

#include <vector>

namespace vm {

class Physics;
struct BodyNative;

class Rigidbody : public Component {
    VM_COMPONENT(Rigidbody, Component)
public:
    static void Describe(TypeBuilder<Rigidbody>& t);

    float mass = 1;             ///< kg; values below 1e-6 count as 1e-6
    float drag = 0;             ///< linear damping per second (0: none)
    float angularDrag = 0.05f;  ///< angular damping per second
    bool useGravity = true;
    bool isKinematic = false;  ///< moved by its Transform, not by forces
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    /// m/s, world space. Written after each step; assign to set the speed for the next step.
    glm::vec3 velocity{0.0f};
    /// rad/s about world axes. Written after each step; assign to set it for the next step.
    glm::vec3 angularVelocity{0.0f};

    /// Queues a force for the next physics step (ignored by kinematic bodies). Force and
    /// Acceleration act over the step; Impulse and VelocityChange at its start.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// As AddForce, applied at a world point: off the centre of mass it also turns the body.
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    /// A body at rest is put to sleep by the world; forces, velocity writes and teleports wake it.
    bool IsSleeping() const;
    void WakeUp();

    /// World position of the centre of mass (the object's origin).
    glm::vec3 position() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics;
    friend class PhysicsWorld;
    struct PendingForce {
        glm::vec3 vector{0.0f};
        glm::vec3 at{0.0f};
        ForceMode mode = ForceMode::Force;
        enum class Kind { Central, AtPoint, Torque } kind = Kind::Central;
    };
    std::vector<PendingForce> pending_;
    Physics* physics_ = nullptr;    // set while the body is in a world
    BodyNative* native_ = nullptr;  // owned by the world
    bool wake_ = false;
};

}  // namespace vm
