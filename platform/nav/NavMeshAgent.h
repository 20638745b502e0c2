// A walker on the navigation mesh: given a destination it walks there along the crowd's path,
// turning to face the way it goes, keeping clear of other agents. A disabled agent leaves the
// crowd and never moves its object; enabled again it starts from where its object stands.
#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace vm {

class NavMeshAgent : public Component {
    VM_COMPONENT(NavMeshAgent, Component)
public:
    static void Describe(TypeBuilder<NavMeshAgent>& t);

    float speed = 1.4f;        ///< top speed, world units per second
    float acceleration = 6;    ///< units per second squared
    float angularSpeed = 360;  ///< degrees per second of turning towards the way it goes
    float radius = 0.3f;       ///< kept from other agents
    float height = 1.7f;
    float stoppingDistance = 0.1f;  ///< arrives this close to the destination
    /// When set the agent turns its object to face the way it walks.
    bool updateRotation = true;

    /// Walks to the mesh point nearest `target`. False with a log line (once per agent until a
    /// walk succeeds) when no mesh point is near it, or the level has no mesh; the agent then
    /// keeps what it was doing.
    bool SetDestination(const glm::vec3& target);
    /// Stops walking where it is.
    void ResetPath();
    /// Moves the agent (and its object) to `position` at once; false when it is off the mesh.
    bool Warp(const glm::vec3& position);

    bool hasPath() const { return hasTarget_; }
    glm::vec3 destination() const { return target_; }
    /// Straight-line distance left to the destination; 0 without one.
    float remainingDistance() const;
    /// Walking, or still on its way to the destination.
    bool arrived() const { return !hasTarget_ && arrivedOnce_; }
    glm::vec3 velocity() const { return velocity_; }
    /// In the crowd, standing on the mesh.
    bool isOnNavMesh() const { return slot_ >= 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Navigation;
    int slot_ = -1;  // index in the crowd while on it
    bool hasTarget_ = false;
    bool arrivedOnce_ = false;
    bool warnedOff_ = false;
    glm::vec3 target_{0.0f};
    glm::vec3 velocity_{0.0f};
    glm::vec3 written_{0.0f};  // where the agent last put its object
    bool wrote_ = false;
};

}  // namespace vm
