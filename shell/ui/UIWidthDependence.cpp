// Width-dependent layout: the height rule with the axes exchanged.
#include "shell/ui/UIWidthDependence.h"

#include "shell/ui/UIHightDependence.h"

namespace vm {

namespace {
UIRect Swapped(const UIRect& r) { return {r.y, r.x, r.height, r.width}; }
}  // namespace

std::optional<UIRect> UIWidthDependence::Layout(const UIRect& initialRect, const UIRect& initialScreen,
                                                glm::vec2 screen) {
    const auto swapped =
        UIHightDependence::Layout(Swapped(initialRect), Swapped(initialScreen), {screen.y, screen.x});
    if (!swapped) return std::nullopt;
    return Swapped(*swapped);
}

}  // namespace vm
