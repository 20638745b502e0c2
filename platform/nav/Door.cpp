/*
 * Swings a door leaf open and shut from trigger events. Enter and exit events keep inside_ up to
 * date, Open and Close only flip open_, cancel a pending close and play a clip, and Update does
 * the moving and the timing. A door opened by a direct call to Open therefore also shuts after
 * closeDelay unless a tagged collider is in the zone.
 */
#include "platform/nav/Door.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipField.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

namespace vm {

void Door::Describe(TypeBuilder<Door>& t) {
    t.field("leaf", &Door::leaf)
        .field("openAngle", &Door::openAngle)
        .field("swingSeconds", &Door::swingSeconds, kSeconds)
        .field("closeDelay", &Door::closeDelay, kSeconds)
        .field("playerTag", &Door::playerTag)
        .field("openSound", &Door::openSound)
        .field("closeSound", &Door::closeSound);
    t.op("Open", &Door::Open).op("Close", &Door::Close);
}

Transform& Door::Leaf() const { return leaf ? leaf->transform() : transform(); }

// Swings are computed from this stored pose, not added to the current one, so repeated use does
// not drift.
void Door::Start() { shut_ = Leaf().localRotation; }

void Door::Open() {
    closeAt_ = -1;
    if (open_) return;
    open_ = true;
    PlayClip(openSound);
}

void Door::Close() {
    closeAt_ = -1;
    if (!open_) return;
    open_ = false;
    PlayClip(closeSound);
}

void Door::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(playerTag)) return;
    // A repeated enter must not add a second entry for the same collider.
    if (std::find(inside_.begin(), inside_.end(), &other) == inside_.end()) inside_.emplace_back(&other);
    Open();
}

void Door::OnTriggerExit(Collider& other) { std::erase(inside_, Ref<Collider>(&other)); }

bool Door::PlayerInside() {
    // A collider switched off or destroyed in the zone sends no exit: it counts as gone.
    std::erase_if(inside_, [](const Ref<Collider>& c) { return !c || !c->isActiveAndEnabled(); });
    return !inside_.empty();
}

void Door::Update() {
    const float now = engine().time().time;
    if (open_) {
        if (PlayerInside())
            closeAt_ = -1;
        else if (closeAt_ < 0)
            closeAt_ = now + std::max(closeDelay, 0.0f);
        else if (now >= closeAt_)
            Close();
    }
    const float target = open_ ? 1.0f : 0.0f;
    if (progress_ != target) {
        // With 0.6 seconds and a 0.03 second frame, progress moves by 0.05. A reversed swing
        // carries on from where the leaf is, and zero seconds finishes in one frame.
        const float rate = swingSeconds > 0 ? engine().time().deltaTime / swingSeconds : 1.0f;
        progress_ =
            progress_ < target ? std::min(target, progress_ + rate) : std::max(target, progress_ - rate);
        // Ease in and out so the leaf does not start or stop with a jolt.
        const float eased = progress_ * progress_ * (3 - 2 * progress_);
        // Progress 0.25 eases to 0.15625, which is about 14 of 90 degrees.
        Leaf().localRotation = shut_ * glm::angleAxis(glm::radians(openAngle * eased), glm::vec3(0, 1, 0));
    }
}

void Door::PlayClip(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip) return;
    AudioSource* source = gameObject().GetComponent<AudioSource>();
    if (!source) source = gameObject().AddComponent<AudioSource>();
    source->clip = clip;
    source->Play();
}

}  // namespace vm
