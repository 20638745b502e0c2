/*
 * Passes the NPC components to the type registry in one list; a new component has to be added here
 * before level content can find it by name.
 */
#include "gameplay/npc/NpcTypes.h"

#include "gameplay/npc/ChangeAnimation.h"
#include "gameplay/npc/CurrentPosition.h"
#include "gameplay/npc/NpcPlayAnime.h"
#include "gameplay/npc/NpcSetup.h"
#include "gameplay/npc/SwichStateAi.h"
#include "gameplay/npc/animationON_Off.h"
#include "platform/core/Fields.h"

namespace vm {

void RegisterNpcTypes() {
    RegisterTypes<animationON_Off, ChangeAnimation, NpcPlayAnime, SwichStateAi, CurrentPosition,
                  CurrentPTrigger, SetPatrolPoints, CachePlayerTagsOnAwake>();
}

}  // namespace vm
