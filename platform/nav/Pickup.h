// A loose household object the cat can knock about: it plays one of its drop sounds when it hits
// something hard enough, louder for harder hits. Disabling it silences the object for good.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/physics/ContactHandler.h"

#include <memory>
#include <vector>

namespace vm {

/// Needs a collider and a dynamic Rigidbody (on its object or an ancestor) to feel impacts.
class Pickup : public Component, public ContactHandler {
    VM_COMPONENT(Pickup, Component)
public:
    static void Describe(TypeBuilder<Pickup>& t);

    std::vector<std::shared_ptr<const AudioClip>> dropSounds;
    float minImpactSpeed = 1.5f;   ///< m/s; softer contacts make no sound
    float fullVolumeSpeed = 6.0f;  ///< m/s; impacts this hard or harder play at `volume`
    float volume = 1;
    float cooldown = 0.25f;  ///< seconds between two drop sounds, so a rattle is not a drum roll

    void OnCollisionEnter(const Collision& collision) override;

private:
    float quietUntil_ = -1;
};

}  // namespace vm
