// The level's game mode (typ hry, "type of game"): marks the session as single player and shows the
// first of its two objects instead of the second.
#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace vm {

class typhry : public Component {
    VM_COMPONENT(typhry, Component)
public:
    static void Describe(TypeBuilder<typhry>& t);
    /// Stored int: 1 in single player, anything else multiplayer.
    static constexpr const char* kSingleKey = "single";

    /// [0] shown in single player, [1] hidden.
    std::vector<Ref<GameObject>> obj;

protected:
    void Awake() override;
};

}  // namespace vm
