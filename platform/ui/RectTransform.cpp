/*
 * Converts between the stored anchors, pivot, position and size and the forms callers want. The
 * setters rewrite sizeDelta and anchoredPosition, while rectangles, corners and screen tests are
 * asked of UILayout on each call, so no derived geometry is stored here.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Fields.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIProperty.h"

namespace vm {

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
    // Offsets depend on pivot and size; they are applied after every plain field of the file, so
    // content may give them with or instead of sizeDelta in any key order (they win).
    AddProperty(t, "offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin, true);
    AddProperty(t, "offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax, true);
    // Read-only: reading content only warns and reports the key as handled, while writing gives
    // the computed rectangle.
    t.info().fields.push_back(FieldInfo{
        "rect",
        [](Component&, const nlohmann::json&, FieldContext& ctx) {
            ctx.Warn("RectTransform.rect follows from anchors, pivot and sizes; value ignored");
            return true;
        },
        [](const Component& c) { return static_cast<const RectTransform&>(c).rect().ToString(); }, nullptr});
}

// With pivot 0.5, size 100 and position 0, offsetMin is -50. Setting -30 gives move 20, size 80
// and position 10, so the low edge is at -30 and offsetMax is still 50.
void RectTransform::SetOffsetMin(glm::vec2 value) {
    const glm::vec2 move = value - offsetMin();
    sizeDelta -= move;
    anchoredPosition += move * (glm::vec2(1.0f) - pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
    const glm::vec2 move = value - offsetMax();
    sizeDelta += move;
    anchoredPosition += move * pivot;
}

// Subtracts what the anchors already span: in a parent 400 wide with anchors 0 and 0.5, a size of
// 150 needs sizeDelta 150 - 200 = -50.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const glm::vec2 parentSize = UILayout::ParentRect(gameObject()).size();
    sizeDelta[i] = size - parentSize[i] * (anchorMax[i] - anchorMin[i]);
}

UIRect RectTransform::rect() const { return UILayout::FrameOf(gameObject()).rect; }

std::array<glm::vec3, 4> RectTransform::GetLocalCorners() const {
    const UIRect r = rect();
    return {glm::vec3(r.x, r.y, 0), glm::vec3(r.x, r.y + r.height, 0),
            glm::vec3(r.x + r.width, r.y + r.height, 0), glm::vec3(r.x + r.width, r.y, 0)};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    return UILayout::FrameOf(gameObject()).Corners();
}

std::optional<UIRect> RectTransform::ScreenRect() const { return UILayout::ScreenRectOf(gameObject()); }

std::optional<glm::vec2> RectTransform::ScreenPointToLocal(glm::vec2 screen) const {
    return UILayout::ScreenPointToLocal(gameObject(), screen);
}

// Tested in local space, so a rotated element is matched by its real shape and not its screen
// bounds. No local point means false.
bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    const auto local = ScreenPointToLocal(screen);
    return local && rect().Contains(*local);
}

}  // namespace vm
