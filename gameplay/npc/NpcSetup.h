// Set-up of the NPC state machines when their objects are created: a patrol's points, and the
// tagged objects every machine of the scene caches.
#pragma once

#include "platform/core/Component.h"

namespace vm {

/// Gives the own state machine's patrol state the children of `patrolPoints`.
class SetPatrolPoints : public Component {
    VM_COMPONENT(SetPatrolPoints, Component)
public:
    static void Describe(TypeBuilder<SetPatrolPoints>& t);
    Ref<GameObject> patrolPoints;

protected:
    void Awake() override;
};

/// Has every NPC state machine of the scene cache its tagged objects at each of its three cache
/// points, in order, when this object is created (placed after the cat and the NPCs).
class CachePlayerTagsOnAwake : public Component {
    VM_COMPONENT(CachePlayerTagsOnAwake, Component)
public:
    static void Describe(TypeBuilder<CachePlayerTagsOnAwake>&) {}

protected:
    void Awake() override;
};

}  // namespace vm
