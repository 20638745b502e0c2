// A wear model switched by the key "CurrentWearNum": a stand-alone piece of a cat model that the
// game itself never sets, so it shows nothing unless that key is written from outside.
#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace vm {

class WearEquip : public Component {
    VM_COMPONENT(WearEquip, Component)
public:
    static void Describe(TypeBuilder<WearEquip>& t);
    static constexpr const char* kKey = "CurrentWearNum";
    static constexpr int kChoices = 4;  ///< values 0..3 pick a wear; anything else shows none

    std::vector<Ref<GameObject>> wears;

protected:
    /// Hides every wear, then shows the one the key picks.
    void Start() override;
};

}  // namespace vm
