// The rectangle of a UI element inside its parent's rectangle: anchors (fractions of the parent),
// pivot, anchored position and size delta, with the derived edge offsets, the local rectangle and
// the element's corners in its canvas's world (screen pixels for a screen-space canvas).
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UIRect.h"

#include <glm/glm.hpp>

#include <array>
#include <optional>

namespace vm {

/// Layout model: the anchors mark a region of the parent's rectangle (equal anchors: a point); the
/// element's size is that region's size plus `sizeDelta`; its pivot sits at the point of the region
/// chosen by the pivot fractions, moved by `anchoredPosition`. The object's Transform adds on top:
/// `localPosition` moves the pivot further (the panel slide-outs tween it), `localScale` and
/// `localRotation` act about the pivot. All in the parent's units, y up.
class RectTransform : public Component {
    VM_COMPONENT(RectTransform, Component)
public:
    static void Describe(TypeBuilder<RectTransform>& t);
    enum class Axis { Horizontal = 0, Vertical = 1 };

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    /// Lower-left corner relative to the lower-left anchor.
    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    /// Upper-right corner relative to the upper-right anchor.
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
    /// Moves the lower-left corner; the upper-right corner stays where it is.
    void SetOffsetMin(glm::vec2 value);
    /// Moves the upper-right corner; the lower-left corner stays where it is.
    void SetOffsetMax(glm::vec2 value);
    /// Makes the element `size` long on `axis` with the anchors it has.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    /// The rectangle in local space: origin at the pivot, so its position is -pivot * size.
    UIRect rect() const;
    /// Local corners (z 0): lower-left, upper-left, upper-right, lower-right.
    std::array<glm::vec3, 4> GetLocalCorners() const;
    /// The same corners in the world of the canvas: screen pixels (origin bottom-left) under a
    /// screen-space canvas, the scene's world under a world-space canvas.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    /// Bounds of the corners in screen pixels; nullopt when the element is not under a screen-space
    /// canvas. Geometry only: an inactive element still has its rectangle.
    std::optional<UIRect> ScreenRect() const;
    /// The screen point in this element's local space (through its scale and rotation); nullopt
    /// when the element is not under a screen-space canvas or is flattened to nothing.
    std::optional<glm::vec2> ScreenPointToLocal(glm::vec2 screen) const;
    bool ContainsScreenPoint(glm::vec2 screen) const;
};

}  // namespace vm
