// Height-dependent layout rule.
#include "shell/ui/UIHightDependence.h"

#include <cmath>

namespace vm {

namespace {
// NaN already fails v > 0; isfinite is there for infinity, which would pass it.
bool Positive(float v) { return std::isfinite(v) && v > 0; }
}  // namespace

std::optional<UIRect> UIHightDependence::Layout(const UIRect& initialRect, const UIRect& initialScreen,
                                                glm::vec2 screen) {
    if (!Positive(initialRect.width) || !Positive(initialRect.height) || !Positive(initialScreen.height))
        return std::nullopt;
    // Example: 200 x 100 at (40, -20) designed for height 1000, on a screen 1500 high: ratio 10,
    // aspect 0.5, height 150, width 300, position (60, -30).
    const float ratio = initialScreen.height / initialRect.height;  // screen heights per element height
    const float aspect = initialRect.height / initialRect.width;
    const float height = screen.y / ratio;
    const float width = height / aspect;
    return UIRect{width * initialRect.x / initialRect.width, height * initialRect.y / initialRect.height,
                  width, height};
}

}  // namespace vm
