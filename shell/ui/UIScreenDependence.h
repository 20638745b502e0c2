// Base of the widgets that keep the share of the screen they had at design time: the fields,
// when the rule runs, and how a layout is put on the element. Each kind gives the rule itself.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UIRect.h"

#include <glm/vec2.hpp>

#include <optional>

namespace vm {

class RectTransform;

class UIScreenDependence : public Component {
    VM_COMPONENT(UIScreenDependence, Component)
public:
    static void Describe(TypeBuilder<UIScreenDependence>& t);

    Ref<RectTransform> _rect;             ///< the object's own rectangle, looked up on first use
    bool KeepRatioInEdiotr = false;       ///< design-time tools apply the rule instead of recording
    bool CaclulcateOnlyOntStart = false;  ///< apply once on creation, not every frame
    UIRect InitialRect;                   ///< anchored x, anchored y, width and height as designed
    UIRect InitialScreen;                 ///< width and height: the screen at design time

    /// Applies the rule to the element for the engine's screen now.
    void Apply();

protected:
    void Awake() override;
    void Update() override;
    /// The element's anchored position and size on a screen of `screen` pixels; nullopt when the
    /// design cannot be scaled.
    virtual std::optional<UIRect> LayoutFor(glm::vec2 screen) const = 0;

private:
    bool warned_ = false;  // a bad design is logged once
};

/// Puts a layout of UIHightDependence / UIWidthDependence on `rect`: its anchored position and
/// its size with the anchors it has.
void ApplyScreenLayout(RectTransform& rect, const UIRect& layout);

}  // namespace vm
