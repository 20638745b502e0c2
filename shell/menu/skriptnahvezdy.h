// A star display on a level button ("skript na hvezdy", script for the stars): shows as many of its
// stars (at most three) as the store holds under "level" + its object's name.
#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace vm {

class skriptnahvezdy : public Component {
    VM_COMPONENT(skriptnahvezdy, Component)
public:
    static void Describe(TypeBuilder<skriptnahvezdy>& t);
    static constexpr int kMaxStars = 3;
    /// Store key prefix; the holder's object name follows.
    static constexpr const char* kKeyPrefix = "level";

    std::vector<Ref<GameObject>> hvezdy;  ///< the stars ("hvězdy"), shown from the first

protected:
    void Start() override;
};

}  // namespace vm
