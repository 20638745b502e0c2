// A widget that keeps the share of the screen height it had at design time, and its own aspect
// ratio, on screens of any size.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UIRect.h"

#include <glm/vec2.hpp>

#include <optional>

namespace vm {

class RectTransform;

class UIHightDependence : public Component {
    VM_COMPONENT(UIHightDependence, Component)
public:
    static void Describe(TypeBuilder<UIHightDependence>& t);

    Ref<RectTransform> _rect;             ///< the object's own rectangle, looked up on first use
    bool KeepRatioInEdiotr = false;       ///< design-time tools apply the rule instead of recording
    bool CaclulcateOnlyOntStart = false;  ///< apply once on creation, not every frame
    UIRect InitialRect;                   ///< anchored x, anchored y, width and height as designed
    UIRect InitialScreen;                 ///< width and height: the screen at design time

    /// Anchored position (x, y) and size (width, height) for a screen of `screen` pixels: the
    /// element's height is the share of the screen height it had on `initialScreen`, its width
    /// follows its aspect ratio, and its position scales with its size. Nullopt when a designed
    /// width or height is not positive.
    static std::optional<UIRect> Layout(const UIRect& initialRect, const UIRect& initialScreen,
                                        glm::vec2 screen);

    /// Applies the rule to the element for the engine's screen now.
    void Apply();

protected:
    void Awake() override;
    void Update() override;

private:
    bool warned_ = false;  // a bad design is logged once
};

/// Puts a layout of UIHightDependence / UIWidthDependence on `rect`: its anchored position and
/// its size with the anchors it has.
void ApplyScreenLayout(RectTransform& rect, const UIRect& layout);

}  // namespace vm
