/*
 * Makes an idle NPC react, from a trigger entry or a message. Both ways check the link and the
 * Idle state first, then share one random draw.
 */
#include "gameplay/npc/SwichStateAi.h"

#include "platform/ai/NpcStateMachine.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace vm {

void SwichStateAi::Describe(TypeBuilder<SwichStateAi>& t) {
    t.field("fsm", &SwichStateAi::fsm);
    t.op("a1", &SwichStateAi::a1);
}

void SwichStateAi::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player") || !fsm || fsm->currentStateName() != "Idle") return;
    React();
}

void SwichStateAi::a1() {
    if (!fsm || fsm->currentStateName() != "Idle") return;
    React();
}

// Uses fsm without a test, so callers must check it first. A draw of 0 gives Duck, any other
// Cheer.
void SwichStateAi::React() {
    const int draw = engine().random().Range(0, 2);
    log().Debug("SwichStateAi on " + name() + ": " + std::to_string(draw));
    fsm->ChangeState(draw == 0 ? "Duck" : "Cheer");
}

}  // namespace vm
