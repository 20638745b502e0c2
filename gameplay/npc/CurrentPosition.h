// Back to the seat: an NPC whose machine idles sits at its seat (the parent's origin) with its
// navigation agent off; in any other state the agent is on, and a "Seek" that lasts 15 s snaps it
// back to the seat. The seat's trigger (CurrentPTrigger) snaps it too once it walks in again.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ContactHandler.h"

namespace vm {

class NavMeshAgent;
class NpcStateMachine;

class CurrentPosition : public Component {
    VM_COMPONENT(CurrentPosition, Component)
public:
    static void Describe(TypeBuilder<CurrentPosition>& t);
    static constexpr float kPoll = 0.2f;
    static constexpr float kSeekLimit = 15;

    void UpdateInvoke();
    void UpdateInvoke2();
    /// The message of the seat's trigger.
    void CurrentPos();

protected:
    void Start() override;

private:
    void BackToSeat();

    Ref<NpcStateMachine> fsm;
    Ref<NavMeshAgent> pohyb;  ///< "movement"
};

/// The seat's zone: an NPC (tagged "male") walking into it is told to sit.
class CurrentPTrigger : public Component, public ContactHandler {
    VM_COMPONENT(CurrentPTrigger, Component)
public:
    static void Describe(TypeBuilder<CurrentPTrigger>& t);

    Ref<GameObject> Currpos;  ///< the NPC's object holding its CurrentPosition

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace vm
