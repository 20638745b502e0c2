/*
 * Holds an agent's settings and walking state, and passes its requests to the engine's Navigation
 * service. Enabling joins the service and disabling leaves it. Navigation is a friend and writes
 * slot_, target_ and velocity_ directly, and its step clears hasTarget_ on arrival.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/nav/Navigation.h"

namespace vm {

void NavMeshAgent::Describe(TypeBuilder<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("updateRotation", &NavMeshAgent::updateRotation);
    t.op("ResetPath", &NavMeshAgent::ResetPath);
}

void NavMeshAgent::OnEnable() { Navigation::Of(engine()).Add(*this); }

void NavMeshAgent::OnDisable() {
    hasTarget_ = false;
    Navigation::Of(engine()).Remove(*this);
}

// Harmless after OnDisable: removing an agent that is no longer listed changes nothing.
void NavMeshAgent::OnDestroy() { Navigation::Of(engine()).Remove(*this); }

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    if (!isActiveAndEnabled()) {
        log().Warning("NavMeshAgent on " + name() + ": SetDestination while disabled is ignored");
        return false;
    }
    Navigation& nav = Navigation::Of(engine());
    // Passes on fields changed since the agent was placed. One not yet in the crowd is skipped
    // here and gets them when RequestMove places it.
    nav.UpdateParams(*this);
    if (!nav.RequestMove(*this, target)) {
        if (!warnedOff_)
            log().Warning("NavMeshAgent on " + name() + ": no walkable ground near the destination (" +
                          std::to_string(target.x) + ", " + std::to_string(target.y) + ", " +
                          std::to_string(target.z) + "); it keeps what it was doing");
        warnedOff_ = true;
        return false;
    }
    warnedOff_ = false;
    hasTarget_ = true;
    // Cleared so that arrived() does not report the previous walk.
    arrivedOnce_ = false;
    return true;
}

void NavMeshAgent::ResetPath() {
    // arrivedOnce_ stays as it is, so a walk stopped midway does not count as arrived.
    hasTarget_ = false;
    Navigation::Of(engine()).ResetMove(*this);
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    // Must come before Add, which places the agent where its object stands. A disabled agent's
    // object still moves, but the result is false.
    transform().SetPosition(position);
    if (!isActiveAndEnabled()) return false;
    Navigation& nav = Navigation::Of(engine());
    nav.mesh();  // built first, so the agent is placed at once
    nav.Remove(*this);
    nav.Add(*this);
    hasTarget_ = false;
    return isOnNavMesh();
}

float NavMeshAgent::remainingDistance() const {
    if (!hasTarget_) return 0;
    return glm::distance(transform().position(), target_);
}

}  // namespace vm
