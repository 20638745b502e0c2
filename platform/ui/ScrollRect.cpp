#include "platform/ui/ScrollRect.h"

#include "platform/core/Fields.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayout.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

/// The viewport and the content's bounds, both in the viewport's local space.
struct ScrollRect::Bounds {
    UIFrame view;
    UIRect viewRect;
    glm::vec2 contentMin{0.0f};
    glm::vec2 contentMax{0.0f};
    glm::vec2 hidden() const { return (contentMax - contentMin) - viewRect.size(); }
};

void ScrollRect::Describe(TypeBuilder<ScrollRect>& t) {
    t.field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition)
        .field("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition)
        .op("UpdateContentPosition", &ScrollRect::UpdateContentPosition);
}

bool ScrollRect::Measure(Bounds& out) const {
    if (!content) return false;
    const GameObject& viewObject = viewport ? viewport->gameObject() : gameObject();
    out.view = UILayout::FrameOf(viewObject);
    out.viewRect = out.view.rect;
    const glm::mat4 toView = glm::inverse(out.view.toWorld);
    if (!std::isfinite(toView[0][0])) return false;  // a viewport scaled to nothing shows nothing
    bool first = true;
    for (const glm::vec3& corner : UILayout::FrameOf(content->gameObject()).Corners()) {
        const glm::vec2 p(toView * glm::vec4(corner, 1.0f));
        out.contentMin = first ? p : glm::min(out.contentMin, p);
        out.contentMax = first ? p : glm::max(out.contentMax, p);
        first = false;
    }
    return true;
}

void ScrollRect::UpdateContentPosition() {
    verticalNormalizedPosition = Clamp01(verticalNormalizedPosition);
    horizontalNormalizedPosition = Clamp01(horizontalNormalizedPosition);
    Bounds b;
    if (!Measure(b)) return;
    // Where the content's lower-left corner belongs: at 0 its low edge meets the viewport's low
    // edge, at 1 its high edge meets the viewport's high edge.
    const glm::vec2 normalized(horizontalNormalizedPosition, verticalNormalizedPosition);
    const glm::vec2 wanted = b.viewRect.min() - normalized * b.hidden();
    const glm::vec2 hidden = b.hidden();
    glm::vec2 move = wanted - b.contentMin;
    // Content that fits on an axis stays where its layout puts it.
    if (!horizontal || hidden.x <= 0) move.x = 0;
    if (!vertical || hidden.y <= 0) move.y = 0;
    if (move == glm::vec2(0.0f)) return;
    // The move is in viewport space; the content's anchored position is in its parent's space.
    const Transform* parent = content->transform().parent();
    const glm::mat4 parentToWorld =
        parent ? UILayout::FrameOf(parent->gameObject()).toWorld : glm::mat4(1.0f);
    const glm::vec2 inParent(glm::inverse(parentToWorld) * b.view.toWorld * glm::vec4(move, 0.0f, 0.0f));
    if (!std::isfinite(inParent.x) || !std::isfinite(inParent.y)) return;
    content->anchoredPosition += inParent;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!isActiveAndEnabled() || !CanvasGroup::AllowsInteraction(gameObject())) return;
    Bounds b;
    if (!Measure(b)) return;
    const auto now = b.view.WorldToLocal(e.position);
    const auto before = b.view.WorldToLocal(e.position - e.delta);
    if (!now || !before) return;
    const glm::vec2 moved = *now - *before;
    const glm::vec2 hidden = b.hidden();
    // Dragging up pulls the content up and shows more of its bottom, so the position goes down.
    if (horizontal && hidden.x > 0)
        horizontalNormalizedPosition = Clamp01(horizontalNormalizedPosition - moved.x / hidden.x);
    if (vertical && hidden.y > 0)
        verticalNormalizedPosition = Clamp01(verticalNormalizedPosition - moved.y / hidden.y);
    UpdateContentPosition();
}

}  // namespace vm
