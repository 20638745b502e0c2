/*
 * Computes UI frames from the outermost canvas downwards. CanvasFrame gives the starting frame and
 * ChildFrame derives each level from the one above. FrameOf follows a single chain of parents,
 * while DrawList walks whole trees through Visit, carrying frame and group state along. Screen
 * conversions then use the resulting matrix and rectangle.
 */
#include "platform/ui/UILayout.h"

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace vm {

namespace {

UIFrame CanvasFrame(const Canvas& canvas) {
    if (!canvas.screenSpace()) {
        // A world-space canvas is an ordinary rectangle placed by its transform in the scene.
        const RectTransform* rt = canvas.gameObject().GetComponent<RectTransform>();
        const glm::vec2 size = rt ? rt->sizeDelta : glm::vec2(0.0f);
        const glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
        const glm::vec2 origin = glm::vec2(0.0f) - pivot * size;
        return {canvas.transform().WorldMatrix(), UIRect{origin.x, origin.y, size.x, size.y}};
    }
    const Screen& screen = canvas.engine().screen();
    const glm::vec2 pixels(static_cast<float>(std::max(screen.width, 0)),
                           static_cast<float>(std::max(screen.height, 0)));
    const float scale = canvas.scaleFactor();
    // For 1920 x 1080 pixels at scale 2 the canvas is 960 x 540 units with its origin in the
    // middle: local (0, 0) lands on pixel (960, 540) and local (-480, -270) on pixel (0, 0).
    const glm::vec2 size = pixels / scale;
    const glm::mat4 toScreen = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(pixels * 0.5f, 0.0f)),
                                          glm::vec3(scale, scale, 1.0f));
    return {toScreen, UIRect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}};
}

// `groups` is passed by value, so a group affects its own object and descendants but not siblings.
// `canvas` stays the root canvas even below a nested one.
void Visit(const GameObject& o, const UIFrame& frame, CanvasGroupState groups, Canvas* canvas, bool root,
           std::vector<UIDrawItem>& out) {
    // Returning here drops the whole subtree, as does a disabled nested canvas below. A disabled
    // graphic is merely left out, and its children are still visited.
    if (!o.activeInHierarchy() || o.destroying()) return;
    if (!root)
        if (const Canvas* nested = o.GetComponent<Canvas>(); nested && !nested->enabled()) return;
    for (const CanvasGroup* g : o.GetComponents<CanvasGroup>())
        if (g->enabled()) groups.Apply(*g);
    // Graphics are added before the children are visited, which puts parents underneath.
    for (Graphic* g : o.GetComponents<Graphic>())
        if (g->enabled())
            out.push_back({g, canvas, frame, groups.alpha, groups.blocksRaycasts, groups.interactable});
    for (const Transform* child : o.transform().children())
        Visit(child->gameObject(), UILayout::ChildFrame(frame, child->gameObject()), groups, canvas, false,
              out);
}

}  // namespace

std::array<glm::vec3, 4> UIFrame::Corners() const {
    const glm::vec2 lo = rect.min();
    const glm::vec2 hi = rect.max();
    const auto at = [this](float x, float y) { return glm::vec3(toWorld * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
}

std::optional<glm::vec2> UIFrame::WorldToLocal(glm::vec2 world) const {
    // world.xy = origin + u * xAxis + v * yAxis: a 2 x 2 system in the element's plane.
    const float a = toWorld[0].x, b = toWorld[1].x, c = toWorld[0].y, d = toWorld[1].y;
    const float det = a * d - b * c;
    // The determinant also vanishes when the element is turned edge-on to the view, not just when
    // its scale is 0.
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) return std::nullopt;
    const glm::vec2 r = world - glm::vec2(toWorld[3]);
    // Cramer's rule. With scale 2 and origin (960, 540), the point (1000, 560) gives r = (40, 20)
    // and local (20, 10).
    return glm::vec2((d * r.x - b * r.y) / det, (a * r.y - c * r.x) / det);
}

Canvas* UILayout::RootCanvasOf(const GameObject& object) {
    Canvas* found = nullptr;
    // The walk continues to the top, so a later, outer canvas replaces an inner one.
    for (const Transform* at = &object.transform(); at; at = at->parent())
        if (Canvas* c = at->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

UIFrame UILayout::ChildFrame(const UIFrame& parent, const GameObject& child) {
    // These defaults stretch an object without a RectTransform over its parent.
    glm::vec2 anchorMin(0.0f), anchorMax(1.0f), pivot(0.5f), anchored(0.0f), sizeDelta(0.0f);
    if (const RectTransform* rt = child.GetComponent<RectTransform>()) {
        anchorMin = rt->anchorMin;
        anchorMax = rt->anchorMax;
        pivot = rt->pivot;
        anchored = rt->anchoredPosition;
        sizeDelta = rt->sizeDelta;
    }
    const glm::vec2 parentSize = parent.rect.size();
    // Take a parent 960 wide starting at -480, anchors 0 to 0.5, pivot 0.5 and sizeDelta -20. The
    // width is 480 - 20 = 460 and the reference point -480 + 960 * 0.25 = -240, so the child spans
    // -470 to -10. With equal anchors the size is just sizeDelta.
    const glm::vec2 size = parentSize * (anchorMax - anchorMin) + sizeDelta;
    const glm::vec2 reference =
        parent.rect.position() + parentSize * (anchorMin + (anchorMax - anchorMin) * pivot);
    const Transform& t = child.transform();
    // Scale applies first, then rotation, both about the pivot, and translation last; another
    // order would move the pivot.
    const glm::mat4 local =
        glm::translate(glm::mat4(1.0f), glm::vec3(reference + anchored, 0.0f) + t.localPosition) *
        glm::mat4_cast(t.localRotation) * glm::scale(glm::mat4(1.0f), t.localScale);
    const glm::vec2 origin = glm::vec2(0.0f) - pivot * size;  // never -0: the rect is shown as text
    return {parent.toWorld * local, UIRect{origin.x, origin.y, size.x, size.y}};
}

// Collects the ancestors upwards, then lays them out downwards. Objects above the outermost canvas
// have no influence. Without a canvas, layout starts at the root object from an identity matrix
// and an empty rectangle.
UIFrame UILayout::FrameOf(const GameObject& object) {
    std::vector<const GameObject*> chain;  // the object first, its root last
    std::size_t canvasAt = 0;
    const Canvas* canvas = nullptr;
    for (const Transform* at = &object.transform(); at; at = at->parent()) {
        chain.push_back(&at->gameObject());
        if (const Canvas* c = at->gameObject().GetComponent<Canvas>()) {
            canvas = c;
            canvasAt = chain.size() - 1;
        }
    }
    UIFrame frame;
    std::size_t next = chain.size();  // index of the next object to lay out, walking down
    if (canvas) {
        frame = CanvasFrame(*canvas);
        // The canvas already has its frame, so the walk starts with the object just below it; for
        // the canvas itself the loop does not run.
        next = canvasAt;
    }
    while (next > 0) {
        --next;
        frame = ChildFrame(frame, *chain[next]);
    }
    return frame;
}

UIRect UILayout::ParentRect(const GameObject& object) {
    const Transform* parent = object.transform().parent();
    if (!parent) return {};
    // A nested canvas passes this test and still gets its parent's rectangle.
    if (const Canvas* own = object.GetComponent<Canvas>(); own && RootCanvasOf(object) == own) return {};
    return FrameOf(parent->gameObject()).rect;
}

std::optional<UIRect> UILayout::ScreenRectOf(const GameObject& object) {
    const Canvas* canvas = RootCanvasOf(object);
    if (!canvas || !canvas->screenSpace()) return std::nullopt;
    // A rotated element yields the axis-aligned box around its four corners, which is larger than
    // the element.
    const auto corners = FrameOf(object).Corners();
    glm::vec2 lo(corners[0]), hi(corners[0]);
    for (const glm::vec3& c : corners) {
        lo = glm::min(lo, glm::vec2(c));
        hi = glm::max(hi, glm::vec2(c));
    }
    return UIRect::MinMax(lo, hi);
}

std::optional<glm::vec2> UILayout::ScreenPointToLocal(const GameObject& object, glm::vec2 screen) {
    const Canvas* canvas = RootCanvasOf(object);
    if (!canvas || !canvas->screenSpace()) return std::nullopt;
    return FrameOf(object).WorldToLocal(screen);
}

std::vector<UIDrawItem> UILayout::DrawList(Engine& engine) {
    std::vector<UIDrawItem> out;
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder(engine))
        Visit(canvas->gameObject(), CanvasFrame(*canvas), CanvasGroupState{}, canvas, true, out);
    return out;
}

}  // namespace vm
