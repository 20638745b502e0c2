/*
 * Turns the start of a collision into one randomly picked drop sound, played through the object's
 * own AudioSource, which is added at the first sound if there is none.
 */
#include "platform/nav/Pickup.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipField.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

#include <algorithm>

namespace vm {

void Pickup::Describe(TypeBuilder<Pickup>& t) {
    t.field("dropSounds", &Pickup::dropSounds)
        .field("minImpactSpeed", &Pickup::minImpactSpeed)
        .field("fullVolumeSpeed", &Pickup::fullVolumeSpeed)
        .field("volume", &Pickup::volume)
        .field("cooldown", &Pickup::cooldown, kSeconds);
}

void Pickup::OnCollisionEnter(const Collision& collision) {
    const float speed = glm::length(collision.relativeVelocity);
    const float now = engine().time().time;
    if (!(speed > minImpactSpeed) || now < quietUntil_ || dropSounds.empty()) return;
    const auto& clip =
        dropSounds[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(dropSounds.size())))];
    // An empty slot returns before the cooldown starts, so the next impact may sound at once.
    if (!clip) return;
    quietUntil_ = now + cooldown;
    AudioSource* source = gameObject().GetComponent<AudioSource>();
    if (!source) source = gameObject().AddComponent<AudioSource>();
    source->clip = clip;
    // With the default speeds a 3 m/s hit plays at half of volume; a fullVolumeSpeed of zero or
    // less skips the scaling.
    source->volume = volume * (fullVolumeSpeed > 0 ? std::min(1.0f, speed / fullVolumeSpeed) : 1.0f);
    source->Play();
}

}  // namespace vm
