// The common part of the drawn UI elements (Text, Image): colour and whether the UI raycast can hit
// them.
#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace vm {

class RectTransform;

using Color = glm::vec4;

class Graphic : public Component {
    VM_COMPONENT(Graphic, Component)
public:
    static void Describe(TypeBuilder<Graphic>& t);
    Color color{1, 1, 1, 1};
    /// True: the element catches pointer input inside its rectangle (even when fully transparent).
    bool raycastTarget = true;

    /// The object's RectTransform, or null when it has none (it then fills its parent).
    RectTransform* rectTransform() const;

protected:
    Graphic() = default;
};

}  // namespace vm
