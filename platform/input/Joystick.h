// The on-screen joystick: a UI element the player presses and drags. The point pressed, from the
// element's centre over the stick's radius, gives the horizontal and vertical axes in [-1, 1].
// Touch down and up go to the listeners and to the linked controller's named operations.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UIEvent.h"

#include <glm/vec2.hpp>

#include <set>
#include <string>

namespace vm {

class RectTransform;

/// Three sources can hold the stick, one at a time: the UI pointer (pointer down, drag, up), any
/// other finger that begins on the element (read from Input each frame, so the stick works while
/// another finger holds the pointer on a button), and code (Hold / Release, as the driver does).
/// Down fires when the stick goes from free to held, up when it is free again; the axes read 0
/// while it is free. A stick whose object or canvas is hidden or disabled lets go.
class Joystick : public Component, public PointerDownHandler, public PointerUpHandler, public DragHandler {
    VM_COMPONENT(Joystick, Component)
public:
    static void Describe(TypeBuilder<Joystick>& t);
    /// The operations of `catControl` called at touch down and touch up.
    static constexpr const char* kTouchDownOperation = "pohyb";
    static constexpr const char* kTouchUpOperation = "pohyb2";

    /// The knob: a child element moved from where it rests along the axes, at most the radius and
    /// never past the base's edge.
    Ref<RectTransform> thumb;
    /// Canvas units from the centre to full deflection; 0: half the element's smaller side.
    float radius = 0;
    /// Factors for the speed readings (HorizontalSpeed, VerticalSpeed); the axes stay in [-1, 1].
    float horizontalAxisSpeed = 1;
    float verticalAxisSpeed = 1;
    UIEvent onTouchDown;
    UIEvent onTouchUp;
    /// The controller told of touch down and up by its operations kTouchDownOperation and
    /// kTouchUpOperation. Set in code by the game (the cat controller and the level's scene
    /// controller set themselves here before the first frame); a content link would take the
    /// first component of the object, so content leaves it empty.
    Ref<Component> catControl;

    float Horizontal() const { return axes_.x; }
    float Vertical() const { return axes_.y; }
    glm::vec2 axes() const { return axes_; }
    float HorizontalSpeed() const { return axes_.x * horizontalAxisSpeed; }
    float VerticalSpeed() const { return axes_.y * verticalAxisSpeed; }
    /// Held by the pointer, a finger or code.
    bool touching() const { return source_ != Source::None; }

    /// Holds the stick from code at `axes` (x horizontal, y vertical; each clamped to [-1, 1]),
    /// taking it over from a finger; touch down fires if it was free.
    void Hold(glm::vec2 axes);
    /// Lets go, whoever holds it: axes 0, thumb back, touch up fires. Nothing when free.
    void Release();

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    enum class Source { None, Pointer, Finger, Code };

    void Press(Source source, int finger, glm::vec2 screen);
    void SetFromScreen(glm::vec2 screen);
    void SetAxes(glm::vec2 axes);
    float Radius() const;
    /// Canvas units the knob's centre may move from its rest without leaving the base.
    float KnobTravel(const RectTransform& knob) const;
    bool Shown() const;
    void CallLink(const char* op);

    glm::vec2 axes_{0.0f};
    Source source_ = Source::None;
    int finger_ = -1;
    glm::vec2 thumbRest_{0.0f};
    bool thumbRestKnown_ = false;
    std::set<std::string, std::less<>> warned_;
};

}  // namespace vm
