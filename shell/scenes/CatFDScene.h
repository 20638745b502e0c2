// Opener of the lucky-bag panel GunFDPanel: opens it through the panel registry when the object carrying
// this component starts (the object is a copy of a lucky-bag template).
#pragma once

#include "platform/core/Component.h"

namespace vm {

class CatFDScene : public Component {
    VM_COMPONENT(CatFDScene, Component)
public:
    static void Describe(TypeBuilder<CatFDScene>& t);
    static constexpr const char* kPanel = "GunFDPanel";

protected:
    void Start() override;
};

}  // namespace vm
