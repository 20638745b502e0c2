// Controller of the scene "LoadHomeScene", the loading screen on the way back to the main menu.
#pragma once

#include "platform/core/Component.h"

namespace vm {

class LoadHomeScene : public Component {
    VM_COMPONENT(LoadHomeScene, Component)
public:
    static void Describe(TypeBuilder<LoadHomeScene>& t);

protected:
    void Start() override;
};

}  // namespace vm
