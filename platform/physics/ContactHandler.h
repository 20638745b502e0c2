// The contact callbacks a component can take (trigger and collision enter, stay and exit) and the
// collision record they receive. The physics service calls them after each physics step.
#pragma once

#include "platform/core/GameObject.h"

#include <glm/glm.hpp>

#include <vector>

namespace vm {

class Collider;
class Rigidbody;

/// One point of a contact, seen from the object that receives the callback.
struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  ///< points from the other collider towards this one
    float separation = 0;    ///< negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A collision seen from the object that receives the callback. The pointers are valid for the
/// call only; keep a Ref to hold on to them.
struct Collision {
    Collider* collider = nullptr;      ///< the other collider
    GameObject* gameObject = nullptr;  ///< the other collider's object
    Rigidbody* rigidbody = nullptr;    ///< the other collider's body; null when it is static
    /// Velocity of the other side minus this side's at the contact, just before the step that
    /// reported it (so an enter carries the impact speed, not the speed after the bounce).
    glm::vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;  ///< empty on exit

    Transform& transform() const { return gameObject->transform(); }
};

/// Mixin for components that want contact callbacks: derive from it beside Component and
/// override what you need. Callbacks reach every enabled component of an active object that
/// implements this, on the collider's object and, when different, on its Rigidbody's object.
///
/// Rules (see Physics.h for the full list): trigger callbacks need a Rigidbody (kinematic is
/// fine) or a CharacterController on at least one side, which includes the colliders riding on
/// one; collision callbacks need a dynamic body on at least one side. A collider that is
/// disabled, deactivated or destroyed while touching ends its contacts silently: neither side
/// gets an exit for them.
class ContactHandler {
public:
    virtual ~ContactHandler() = default;

    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
};

}  // namespace vm
