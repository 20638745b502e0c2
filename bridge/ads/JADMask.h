// A mask view the native side can address ("abMask"); it stays hidden whatever it is told.
#pragma once

#include "platform/core/Component.h"

#include <string>

namespace vm {

class JADMask : public Component {
    VM_COMPONENT(JADMask, Component)
public:
    static void Describe(TypeBuilder<JADMask>& t);

    Ref<GameObject> View;

    /// Hides View, whatever `val` says.
    void Show(const std::string& val);

protected:
    void Start() override;
};

}  // namespace vm
