// Controller of the start scene (build index 1): starts the background music and opens the splash.
#pragma once

#include "platform/core/Component.h"

namespace vm {

class StartScene : public Component {
    VM_COMPONENT(StartScene, Component)
public:
    static void Describe(TypeBuilder<StartScene>& t);
    static constexpr const char* kMusic = "Sounds/BGM";

protected:
    void Start() override;
};

}  // namespace vm
