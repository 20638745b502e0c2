// A seated NPC's pose on an animator: its bool "sitiIdle" ("siti": seated) set once before the
// first frame.
#pragma once

#include "platform/core/Component.h"

namespace vm {

class Animator;

class NpcPlayAnime : public Component {
    VM_COMPONENT(NpcPlayAnime, Component)
public:
    static void Describe(TypeBuilder<NpcPlayAnime>& t);
    static constexpr const char* kSeatedBool = "sitiIdle";

    Ref<Animator> animator;
    bool siti = false;

protected:
    void Start() override;
};

}  // namespace vm
