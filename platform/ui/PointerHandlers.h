// What a component implements to receive pointer events from the EventSystem. Each event goes to
// the nearest object, from the element under the pointer up through its parents, that has an
// active, enabled component implementing that event's interface; every such component on that
// object receives it. Enter and exit go to each object the pointer comes into or leaves.
#pragma once

#include "platform/core/Object.h"

#include <glm/vec2.hpp>

namespace vm {

class GameObject;

struct PointerEventData {
    glm::vec2 position{0.0f};       ///< screen pixels, origin bottom-left
    glm::vec2 delta{0.0f};          ///< movement since the previous pointer event
    glm::vec2 pressPosition{0.0f};  ///< where the current press began
    Ref<GameObject> pointerEnter;   ///< topmost element under the pointer (null: none)
    Ref<GameObject> pointerPress;   ///< object that received the down of the current press
    bool dragging = false;
};

class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};

class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};

/// The up goes to the object that received the down, wherever the pointer is released.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};

/// A click: down and up over the same click handler, without a drag taken over by another object.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

/// Moves while pressed, once the pointer has travelled the EventSystem's drag threshold.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData& e) = 0;
    virtual void OnEndDrag(const PointerEventData&) {}
};

/// All five pointer interfaces with empty bodies, for components that want several. Deriving from
/// it takes every event, so none of them bubbles past this object to a parent.
class PointerHandler : public PointerEnterHandler,
                       public PointerExitHandler,
                       public PointerDownHandler,
                       public PointerUpHandler,
                       public PointerClickHandler {
public:
    void OnPointerEnter(const PointerEventData&) override {}
    void OnPointerExit(const PointerEventData&) override {}
    void OnPointerDown(const PointerEventData&) override {}
    void OnPointerUp(const PointerEventData&) override {}
    void OnPointerClick(const PointerEventData&) override {}
};

}  // namespace vm
