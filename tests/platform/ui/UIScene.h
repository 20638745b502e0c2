// Test helpers of the UI tests: canvases and elements built in code, with the screen set so that
// one canvas unit is one pixel unless a test adds a scaler.
#pragma once

#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

#include <string>

namespace vm::test {

/// A rectangle's layout fields, in RectTransform's defaults.
struct RectDef {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
};

/// An axis-aligned box by its lower-left corner and size, in the parent's units, pivot centred.
inline RectDef Box(float x, float y, float w, float h) {
    return RectDef{.anchorMin = {0, 0},
                   .anchorMax = {0, 0},
                   .pivot = {0.5f, 0.5f},
                   .anchoredPosition = {x + w / 2, y + h / 2},
                   .sizeDelta = {w, h}};
}

/// Anchors drawn together at `anchor`.
inline RectDef At(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    return RectDef{.anchorMin = anchor,
                   .anchorMax = anchor,
                   .pivot = pivot,
                   .anchoredPosition = position,
                   .sizeDelta = size};
}

/// Anchors spread from `anchorMin` to `anchorMax`; by default the element fills that region.
inline RectDef Stretch(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 sizeDelta = {0, 0},
                       glm::vec2 pivot = {0.5f, 0.5f}) {
    return RectDef{.anchorMin = anchorMin, .anchorMax = anchorMax, .pivot = pivot, .sizeDelta = sizeDelta};
}

inline RectDef Fill() { return Stretch({0, 0}, {1, 1}); }

inline GameObject& MakeCanvas(Engine& engine, const std::string& name = "Canvas", int sortingOrder = 0) {
    GameObject& o = engine.CreateObject(name);
    o.AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return o;
}

inline RectTransform& MakeElement(GameObject& parent, const std::string& name, const RectDef& def = {}) {
    GameObject& o = parent.engine().CreateObject(name, &parent.transform());
    auto* rt = o.AddComponent<RectTransform>();
    rt->anchorMin = def.anchorMin;
    rt->anchorMax = def.anchorMax;
    rt->pivot = def.pivot;
    rt->anchoredPosition = def.anchoredPosition;
    rt->sizeDelta = def.sizeDelta;
    return *rt;
}

/// An element with an Image, so the raycast can hit it.
inline GameObject& MakeImage(GameObject& parent, const std::string& name, const RectDef& def) {
    RectTransform& rt = MakeElement(parent, name, def);
    rt.gameObject().AddComponent<Image>();
    return rt.gameObject();
}

inline void SetScreen(Engine& engine, int width, int height) { engine.screen() = Screen{width, height}; }

}  // namespace vm::test
