// Ducks or cheers an idle NPC: when the cat enters the zone, or a falling television on this
// object sends "a1", an NPC whose state machine is in "Idle" changes at random to "Duck" or "Cheer".
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ContactHandler.h"

namespace vm {

class NpcStateMachine;

class SwichStateAi : public Component, public ContactHandler {
    VM_COMPONENT(SwichStateAi, Component)
public:
    static void Describe(TypeBuilder<SwichStateAi>& t);

    Ref<NpcStateMachine> fsm;

    void OnTriggerEnter(Collider& other) override;
    /// The message of a falling television.
    void a1();

private:
    void React();
};

}  // namespace vm
