// A view without buttons that only asks the native side for an icon ad at a fixed position.
#pragma once

#include "platform/core/Component.h"

namespace vm {

class AdShowNotBtnView : public Component {
    VM_COMPONENT(AdShowNotBtnView, Component)
protected:
    /// Asks for the icon ad at x 0, y 100.
    void Start() override;
};

}  // namespace vm
