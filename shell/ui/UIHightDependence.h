// A widget that keeps the share of the screen height it had at design time, and its own aspect
// ratio, on screens of any size.
#pragma once

#include "shell/ui/UIScreenDependence.h"

namespace vm {

class UIHightDependence : public UIScreenDependence {
    VM_COMPONENT(UIHightDependence, UIScreenDependence)
public:
    /// Anchored position (x, y) and size (width, height) for a screen of `screen` pixels: the
    /// element's height is the share of the screen height it had on `initialScreen`, its width
    /// follows its aspect ratio, and its position scales with its size. Nullopt when a designed
    /// width or height is not positive.
    static std::optional<UIRect> Layout(const UIRect& initialRect, const UIRect& initialScreen,
                                        glm::vec2 screen);

protected:
    std::optional<UIRect> LayoutFor(glm::vec2 screen) const override {
        return Layout(InitialRect, InitialScreen, screen);
    }
};

}  // namespace vm
