// A scroll area: a content rectangle moved inside a viewport so that the normalized positions
// (0..1) show the matching part of it; dragging moves it too.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandlers.h"

namespace vm {

class RectTransform;

class ScrollRect : public Component, public DragHandler {
    VM_COMPONENT(ScrollRect, Component)
public:
    static void Describe(TypeBuilder<ScrollRect>& t);

    Ref<RectTransform> content;
    /// The visible window; null means the scroll area's own rectangle.
    Ref<RectTransform> viewport;
    /// Whether dragging and the positions move the content on each axis.
    bool horizontal = true;
    bool vertical = true;
    /// 1 shows the top of the content, 0 its bottom. The content follows at the end of each frame,
    /// or at once through UpdateContentPosition.
    float verticalNormalizedPosition = 1;
    /// 0 shows the left of the content, 1 its right. Content that fits the viewport on an axis
    /// stays where its layout puts it on that axis.
    float horizontalNormalizedPosition = 0;

    /// Moves the content to the normalized positions now (values clamped to 0..1).
    void UpdateContentPosition();

    void OnDrag(const PointerEventData& e) override;

protected:
    void LateUpdate() override { UpdateContentPosition(); }

private:
    struct Bounds;
    bool Measure(Bounds& out) const;
};

}  // namespace vm
