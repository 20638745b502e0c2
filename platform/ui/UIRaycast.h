// The UI raycast: which elements of the screen-space canvases lie under a screen point, topmost
// first, in drawing order.
#pragma once

#include <glm/vec2.hpp>

#include <vector>

namespace vm {

class Canvas;
class Engine;
class GameObject;
class Graphic;

struct UIRaycastHit {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    Canvas* canvas = nullptr;
    int depth = 0;  ///< place in drawing order; higher is on top
};

class UIRaycast {
public:
    /// Elements hit at `screen` (pixels, origin bottom-left), topmost first. A hit is an active,
    /// enabled Text or Image with raycastTarget, under an active screen-space root canvas, with no
    /// canvas group above turning blocksRaycasts off, whose rectangle (through scale and rotation)
    /// contains the point. Alpha plays no part. Points off the screen hit nothing.
    static std::vector<UIRaycastHit> RaycastAll(Engine& engine, glm::vec2 screen);
    /// The topmost element's object, or null.
    static GameObject* Raycast(Engine& engine, glm::vec2 screen);
};

}  // namespace vm
