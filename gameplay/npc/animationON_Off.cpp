/*
 * Wakes and puts to sleep an animation, its path and its health bar together, with the Enter flag
 * as the shared state. Enter starts true, which keeps the stay handler idle until Wake has put
 * everything to sleep and cleared it. After that, stay events wake the object once and an exit
 * resets it.
 */
#include "gameplay/npc/animationON_Off.h"

#include "platform/anim/Animation.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/nav/SplineFollower.h"
#include "platform/physics/Collider.h"

namespace vm {

void animationON_Off::Describe(TypeBuilder<animationON_Off>& t) {
    t.field("anim", &animationON_Off::anim)
        .field("Spline", &animationON_Off::Spline)
        .field("HealthBar", &animationON_Off::HealthBar)
        .field("stop", &animationON_Off::stop);
}

void animationON_Off::Start() { StartCoroutine(Wake()); }

Coroutine animationON_Off::Wake() {
    if (Spline) Spliny = Spline->splineObject();
    co_await WaitForSeconds(kWakeDelay);
    StopFirstPlaying(true);
    ShowPath(false);
    Enter = false;
}

void animationON_Off::StopFirstPlaying(bool setMoveSpeed) {
    // Stops at the first playing clip in list order, so any later one in the list is left running.
    if (!anim) return;
    for (const char* clip : kClips) {
        if (!anim->IsPlaying(clip)) continue;
        AnimationState* s = (*anim)[clip];
        if (setMoveSpeed && std::string_view(clip) == "MOVE") s->speed = kMoveSpeed;
        s->enabled = false;
        return;
    }
}

void animationON_Off::ShowPath(bool on) {
    if (Spline) Spline->SetEnabled(on);
    if (Spliny) Spliny->SetActive(on);
    if (HealthBar) HealthBar->SetActive(on);
}

void animationON_Off::OnTriggerStay(Collider& other) {
    // Stay events repeat, so Enter lets only the first one start the clip; a cat already inside
    // when Wake ends is still noticed.
    if (!other.gameObject().CompareTag("Player") || stop || Enter) return;
    Enter = true;
    if (anim) anim->Play();
    ShowPath(true);
}

void animationON_Off::OnTriggerExit(Collider& other) {
    // A "Kocka" leaving also puts it to sleep; if the cat is still inside, its next stay event
    // wakes it again unless stop is set.
    if (!other.gameObject().CompareTag("Player") && !other.gameObject().CompareTag("Kocka")) return;
    Enter = false;
    StopFirstPlaying(false);
    ShowPath(false);
    if (stop && anim) anim->Stop();
}

}  // namespace vm
