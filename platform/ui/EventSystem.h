// The pointer of one engine: the host reports where the pointer is and when it is pressed and
// released; the event system raycasts the UI and sends enter, exit, down, up, click and drag
// events to the components that implement the pointer interfaces.
#pragma once

#include "platform/core/Object.h"
#include "platform/ui/PointerHandlers.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace vm {

class Engine;
class GameObject;

/// What a tap did.
struct TapResult {
    bool tapped = false;         ///< the tap was made
    glm::vec2 position{0.0f};    ///< where, in screen pixels
    Ref<GameObject> hit;         ///< topmost element there (null: none)
    Ref<GameObject> clicked;     ///< object whose click handlers took the click (null: no click)
    bool reachedTarget = false;  ///< tapping an element: the hit was the element or inside it
    /// Tapping an element: why it was not tapped, or what was hit instead ("" when it was reached).
    std::string problem;
};

/// Runs on the main thread; the host calls it between frames. Events go out at once, in the
/// order: exits, enters, then down / up / click / drag. Positions are screen pixels with the
/// origin at the bottom-left (a host whose y grows downwards passes height - y).
class EventSystem {
public:
    explicit EventSystem(Engine& engine) : engine_(engine) {}
    /// The engine's event system.
    static EventSystem& Of(Engine& engine);

    /// The pointer is now at `position`: enters and exits as the element under it changes, and
    /// drag events while pressed.
    void PointerMove(glm::vec2 position);
    /// A press at `position` (moving there first). A press while already pressed releases the
    /// earlier one first.
    void PointerDown(glm::vec2 position);
    /// The release: up to the object that received the down, then a click when the click handler
    /// under the pointer is the one the press began on, then the end of a drag.
    void PointerUp(glm::vec2 position);
    /// The pointer left the screen (a finger lifted, the mouse left the window): releases a press
    /// and sends exits to everything hovered.
    void PointerLeave();
    /// A finger tap: down and up at `position`, then the finger leaves.
    TapResult Tap(glm::vec2 position);
    /// Taps the centre of `element`'s screen rectangle, so whatever is on top there takes the tap,
    /// as under a real finger. Not tapped when the element is inactive, not under a screen-space
    /// canvas, or its centre is off the screen.
    TapResult Tap(GameObject& element);

    /// The topmost element under the pointer at its last event; null when none or gone.
    GameObject* hovered() const { return enter_.get(); }
    /// The object that received the down of the current press.
    GameObject* pressed() const { return press_.get(); }
    bool pointerDown() const { return down_; }
    /// Whether a UI element is under the pointer now (raycast again: the UI may have moved).
    bool IsPointerOverUI();

    /// Pixels the pointer travels while pressed before a drag starts.
    float dragThreshold = 10;

private:
    Engine& engine() const { return engine_; }
    PointerEventData Data(glm::vec2 delta) const;
    void UpdateHover(GameObject* target, const PointerEventData& e);
    void ProcessDrag(const PointerEventData& e);
    void ResetPress();

    Engine& engine_;
    bool hasPosition_ = false;
    glm::vec2 position_{0.0f};
    Ref<GameObject> enter_;
    std::vector<Ref<GameObject>> hovered_;  // enter_ and its ancestors, deepest first

    bool down_ = false;
    glm::vec2 pressPosition_{0.0f};
    Ref<GameObject> press_;        // received the down (or would take the click)
    Ref<GameObject> clickTarget_;  // click handler the press began on
    Ref<GameObject> drag_;         // drag handler the press began on
    bool dragging_ = false;
    bool eligibleForClick_ = false;
    Ref<GameObject> lastClicked_;
};

}  // namespace vm
