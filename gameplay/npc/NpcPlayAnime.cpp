/*
 * Copies the siti flag to the animator once, in Start, so a change to the flag after that does not
 * reach the pose.
 */
#include "gameplay/npc/NpcPlayAnime.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"

namespace vm {

void NpcPlayAnime::Describe(TypeBuilder<NpcPlayAnime>& t) {
    t.field("animator", &NpcPlayAnime::animator).field("siti", &NpcPlayAnime::siti);
}

void NpcPlayAnime::Start() {
    if (!animator) {
        log().Warning("NpcPlayAnime on " + name() + " has no animator; its pose is left as it is");
        return;
    }
    animator->SetBool(kSeatedBool, siti);
}

}  // namespace vm
