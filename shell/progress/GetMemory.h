// Records the device's memory size in the store (key "ram") before the object's first frame.
#pragma once

#include "platform/core/Component.h"

namespace vm {

class GetMemory : public Component {
    VM_COMPONENT(GetMemory, Component)
public:
    static void Describe(TypeBuilder<GetMemory>& t);
    /// Store key of the memory size in megabytes; written, never read by the game.
    static constexpr const char* kRamKey = "ram";

protected:
    void Start() override;
};

}  // namespace vm
