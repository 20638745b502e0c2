/*
 * Moves a balloon between hanging, flying, hidden and burst. uleti starts the rise that Update
 * carries out, hide ends it after 10 seconds, and Unhide brings the balloon back 120 seconds
 * later, 130 after the touch. vybuchh can cut in at any point and is final, because burst_ blocks
 * both uleti and Unhide.
 */
#include "gameplay/props/balonekBum.h"

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

namespace vm {

void balonekBum::Describe(TypeBuilder<balonekBum>& t) {
    t.field("skryt", &balonekBum::skryt).field("vybuch", &balonekBum::vybuch);
    t.op("vybuchh", &balonekBum::vybuchh)
        .op("uleti", &balonekBum::uleti)
        .op("hide", &balonekBum::hide)
        .op("Unhide", &balonekBum::Unhide);
}

// Climbs from the collider's object past skryt to the balloon, and gives null when there are fewer
// than two ancestors.
balonekBum* balonekBum::Of(GameObject& touched) {
    Transform* parent = touched.transform().parent();
    Transform* grandparent = parent ? parent->parent() : nullptr;
    return grandparent ? grandparent->gameObject().GetComponent<balonekBum>() : nullptr;
}

void balonekBum::vybuchh() {
    burst_ = true;
    leti = false;
    // A balloon burst while flying away must not come back with the pending hide and return.
    CancelInvoke("hide");
    CancelInvoke("Unhide");
    gameObject().tag = "Untagged";
    if (skryt) skryt->SetActive(false);
    if (vybuch) vybuch->SetActive(true);
    if (auto* sound = gameObject().GetComponent<AudioSource>()) sound->Play();
}

void balonekBum::uleti() {
    if (burst_) return;
    leti = true;
    Invoke("hide", kFlySeconds);
}

void balonekBum::Update() {
    if (!leti) return;
    // Scaling by deltaTime keeps the speed independent of the frame rate: a 0.02 s frame lifts the
    // balloon 0.02 units.
    if (skryt) skryt->transform().Translate(glm::vec3(0, kRiseSpeed * engine().time().deltaTime, 0));
    SetLegacyAnimation(false);
}

void balonekBum::hide() {
    gameObject().tag = "Untagged";
    if (skryt) {
        skryt->SetActive(false);
        // Undoes the rise, so the resting place of skryt has to be its parent's origin.
        skryt->transform().localPosition = glm::vec3(0.0f);
    }
    leti = false;
    Invoke("Unhide", kReturnSeconds);
}

void balonekBum::Unhide() {
    if (burst_) return;
    SetLegacyAnimation(false);
    gameObject().tag = kTag;
    if (skryt) skryt->SetActive(true);
}

void balonekBum::SetLegacyAnimation(bool on) {
    if (auto* anim = gameObject().GetComponent<Animation>()) anim->SetEnabled(on);
}

}  // namespace vm
