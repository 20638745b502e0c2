// Where UI elements are: the frame of each element computed from its root canvas down through the
// parents' rectangles, and the list of graphics in drawing order that the renderer and the UI
// raycast read. Computed on demand from the fields, so it is never stale.
#pragma once

#include "platform/ui/UIRect.h"

#include <glm/glm.hpp>

#include <array>
#include <optional>
#include <vector>

namespace vm {

class Canvas;
class Engine;
class GameObject;
class Graphic;

/// An element's place: `toWorld` maps its local space (origin at its pivot, y up, canvas units) to
/// the canvas's world, which is screen pixels (origin bottom-left) for a screen-space canvas;
/// `rect` is its rectangle in local space.
struct UIFrame {
    glm::mat4 toWorld{1.0f};
    UIRect rect;

    /// Lower-left, upper-left, upper-right, lower-right, in the canvas's world.
    std::array<glm::vec3, 4> Corners() const;
    /// The local point that lands on `world` seen along z (how a screen point meets the element);
    /// nullopt when the element is flattened to nothing (a scale of 0).
    std::optional<glm::vec2> WorldToLocal(glm::vec2 world) const;
};

/// One graphic to draw. Pointers are valid until objects change: read the list, do not keep it.
struct UIDrawItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  ///< its root canvas
    UIFrame frame;
    float alpha = 1;             ///< product of the canvas groups above; multiplies the graphic's colour
    bool blocksRaycasts = true;  ///< no canvas group above turns raycasts off
    bool interactable = true;    ///< no canvas group above turns interaction off
};

class UILayout {
public:
    /// The outermost canvas among the object and its ancestors; null when there is none.
    static Canvas* RootCanvasOf(const GameObject& object);
    /// The object's frame. A root canvas covers the screen (screen space) or its own rectangle
    /// (world space); an object without a RectTransform fills its parent's rectangle.
    static UIFrame FrameOf(const GameObject& object);
    /// The frame of `child` inside a parent whose frame is `parent`.
    static UIFrame ChildFrame(const UIFrame& parent, const GameObject& child);
    /// The local rectangle of the object's parent (empty for a root canvas or a root object).
    static UIRect ParentRect(const GameObject& object);
    /// Screen-pixel bounds; nullopt when not under a screen-space canvas.
    static std::optional<UIRect> ScreenRectOf(const GameObject& object);
    static std::optional<glm::vec2> ScreenPointToLocal(const GameObject& object, glm::vec2 screen);

    /// Every active, enabled graphic under an active root canvas, bottom first: canvases in
    /// drawing order (world and camera canvases under overlays, then by sortingOrder, then
    /// creation), each tree depth first with parents under children and later siblings on top.
    static std::vector<UIDrawItem> DrawList(Engine& engine);
};

}  // namespace vm
