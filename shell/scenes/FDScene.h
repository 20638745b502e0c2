// Opener of the lucky-bag panel FDPanel: opens it through the panel registry when the object carrying
// this component starts (the object is a copy of a lucky-bag template).
#pragma once

#include "platform/core/Component.h"

namespace vm {

class FDScene : public Component {
    VM_COMPONENT(FDScene, Component)
public:
    static void Describe(TypeBuilder<FDScene>& t);
    static constexpr const char* kPanel = "FDPanel";

protected:
    void Start() override;
};

}  // namespace vm
