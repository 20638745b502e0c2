/*
 * Keeps an NPC's seat position and navigation agent in step with its state machine by polling the
 * state name. Start begins the poll, which seats the NPC in Idle, enables the agent otherwise and
 * starts the time limit for Seek. The limit and the seat's trigger end in the same check, so both
 * act only on an NPC that is still seeking.
 */
#include "gameplay/npc/CurrentPosition.h"

#include "platform/ai/NpcStateMachine.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"

#include <glm/gtc/quaternion.hpp>

namespace vm {

void CurrentPosition::Describe(TypeBuilder<CurrentPosition>& t) {
    t.op("UpdateInvoke", &CurrentPosition::UpdateInvoke)
        .op("UpdateInvoke2", &CurrentPosition::UpdateInvoke2)
        .op("CurrentPos", &CurrentPosition::CurrentPos);
}

void CurrentPosition::Start() {
    fsm = gameObject().GetComponent<NpcStateMachine>();
    pohyb = gameObject().GetComponent<NavMeshAgent>();
    if (!fsm) log().Warning("CurrentPosition on " + name() + " has no NpcStateMachine; it stays where it is");
    // The agent starts off; the first poll, due without delay, turns it on if the state is not
    // Idle.
    if (pohyb) pohyb->SetEnabled(false);
    InvokeRepeating("UpdateInvoke", 0, kPoll);
}

void CurrentPosition::BackToSeat() {
    transform().localPosition = glm::vec3(0.0f);
    transform().localRotation = glm::quat(1, 0, 0, 0);
    if (pohyb) pohyb->SetEnabled(false);
}

void CurrentPosition::UpdateInvoke() {
    if (!fsm) return;
    const std::string& state = fsm->currentStateName();
    if (state == "Idle") {
        BackToSeat();
    } else if (pohyb) {
        pohyb->SetEnabled(true);
    }
    if (state == "Seek") Invoke("UpdateInvoke2", kSeekLimit);
}

void CurrentPosition::UpdateInvoke2() {
    // The state is asked again because the machine may have left Seek while the delay ran.
    if (fsm && fsm->currentStateName() == "Seek") BackToSeat();
}

// Takes the same Seek check, so an NPC crossing the zone in another state is not moved.
void CurrentPosition::CurrentPos() { UpdateInvoke2(); }

void CurrentPTrigger::Describe(TypeBuilder<CurrentPTrigger>& t) {
    t.field("Currpos", &CurrentPTrigger::Currpos);
}

void CurrentPTrigger::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("male")) return;
    if (!Currpos) {
        log().Warning("CurrentPTrigger on " + name() + " has no Currpos to tell");
        return;
    }
    Currpos->SendMessage("CurrentPos", {}, false);
}

}  // namespace vm
