/*
 * Prepares NPC state machines from Awake, either the one on the same object or all that a scene
 * search finds.
 */
#include "gameplay/npc/NpcSetup.h"

#include "platform/ai/NpcStateMachine.h"
#include "platform/core/Engine.h"

namespace vm {

void SetPatrolPoints::Describe(TypeBuilder<SetPatrolPoints>& t) {
    t.field("patrolPoints", &SetPatrolPoints::patrolPoints);
}

void SetPatrolPoints::Awake() {
    auto* fsm = gameObject().GetComponent<NpcStateMachine>();
    if (!fsm) {
        log().Warning("SetPatrolPoints on " + name() + " has no NpcStateMachine to give its points to");
        return;
    }
    // An empty patrolPoints link is passed on as null, with no warning here.
    fsm->SetPatrolPoints(patrolPoints.get());
}

void CachePlayerTagsOnAwake::Awake() {
    // Runs once, so a machine created later is not covered; each machine gets its three points
    // before the next one starts.
    for (NpcStateMachine* fsm : engine().FindObjectsOfType<NpcStateMachine>(true))
        for (CachePoint point : {CachePoint::Awake, CachePoint::StateChange, CachePoint::EveryFrame})
            fsm->CacheTagged(point);
}

}  // namespace vm
