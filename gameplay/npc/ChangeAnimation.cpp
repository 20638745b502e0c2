/*
 * Answers a trigger entry by the player with an animation and a random sound on a linked object.
 * The pauza flag closes the trigger after a reaction, and a delayed call to Pauza opens it again.
 */
#include "gameplay/npc/ChangeAnimation.h"

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipField.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace vm {

void ChangeAnimation::Describe(TypeBuilder<ChangeAnimation>& t) {
    t.field("Animace", &ChangeAnimation::Animace).field("klip", &ChangeAnimation::klip);
    t.op("Pauza", &ChangeAnimation::Pauza);
}

void ChangeAnimation::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player") || pauza) return;
    if (!Animace) {
        log().Warning("ChangeAnimation on " + name() + " has no Animace to animate; nothing plays");
    } else {
        if (auto* a = Animace->GetComponent<Animation>()) a->CrossFade(kClip);
        // An empty list leaves no index to draw, so the animation then runs without a sound.
        if (!klip.empty()) {
            const auto pick =
                static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(klip.size())));
            if (auto* source = Animace->GetComponent<AudioSource>(); source && klip[pick]) {
                source->clip = klip[pick];
                source->loop = false;
                source->Play();
            }
        }
    }
    // Set even when Animace is missing, which also limits that warning to one per pause.
    pauza = true;
    Invoke("Pauza", kPause);
}

void ChangeAnimation::Pauza() { pauza = false; }

}  // namespace vm
