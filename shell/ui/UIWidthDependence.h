// A widget that keeps the share of the screen width it had at design time, and its own aspect
// ratio, on screens of any size.
#pragma once

#include "shell/ui/UIScreenDependence.h"

namespace vm {

class UIWidthDependence : public UIScreenDependence {
    VM_COMPONENT(UIWidthDependence, UIScreenDependence)
public:
    /// As UIHightDependence::Layout with width and height exchanged: the element keeps its share
    /// of the screen width.
    static std::optional<UIRect> Layout(const UIRect& initialRect, const UIRect& initialScreen,
                                        glm::vec2 screen);

protected:
    std::optional<UIRect> LayoutFor(glm::vec2 screen) const override {
        return Layout(InitialRect, InitialScreen, screen);
    }
};

}  // namespace vm
