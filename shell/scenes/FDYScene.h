// Opener of the lucky-bag panel FDYPanel: opens it through the panel registry when the object carrying
// this component starts (the object is a copy of a lucky-bag template).
#pragma once

#include "platform/core/Component.h"

namespace vm {

class FDYScene : public Component {
    VM_COMPONENT(FDYScene, Component)
public:
    static void Describe(TypeBuilder<FDYScene>& t);
    static constexpr const char* kPanel = "FDYPanel";

protected:
    void Start() override;
};

}  // namespace vm
