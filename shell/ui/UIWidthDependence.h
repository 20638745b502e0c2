// A widget that keeps the share of the screen width it had at design time, and its own aspect
// ratio, on screens of any size.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UIRect.h"

#include <glm/vec2.hpp>

#include <optional>

namespace vm {

class RectTransform;

class UIWidthDependence : public Component {
    VM_COMPONENT(UIWidthDependence, Component)
public:
    static void Describe(TypeBuilder<UIWidthDependence>& t);

    Ref<RectTransform> _rect;             ///< the object's own rectangle, looked up on first use
    bool KeepRatioInEdiotr = false;       ///< design-time tools apply the rule instead of recording
    bool CaclulcateOnlyOntStart = false;  ///< apply once on creation, not every frame
    UIRect InitialRect;                   ///< anchored x, anchored y, width and height as designed
    UIRect InitialScreen;                 ///< width and height: the screen at design time

    /// As UIHightDependence::Layout with width and height exchanged: the element keeps its share
    /// of the screen width.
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

}  // namespace vm
