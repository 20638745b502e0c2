// A seated NPC's reaction to the cat entering its zone: it cross-fades to sitting, says one of its
// sounds, and then ignores the cat for 3 s ("pauza": pause).
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/physics/ContactHandler.h"

#include <memory>
#include <vector>

namespace vm {

class ChangeAnimation : public Component, public ContactHandler {
    VM_COMPONENT(ChangeAnimation, Component)
public:
    static void Describe(TypeBuilder<ChangeAnimation>& t);
    static constexpr const char* kClip = "Sitidle";
    static constexpr float kPause = 3;

    Ref<GameObject> Animace;  ///< "animation": carries the legacy animation and the sound source
    std::vector<std::shared_ptr<const AudioClip>> klip;  ///< "clip": one plays at random

    void OnTriggerEnter(Collider& other) override;
    void Pauza();
    bool paused() const { return pauza; }

private:
    bool pauza = false;
};

}  // namespace vm
