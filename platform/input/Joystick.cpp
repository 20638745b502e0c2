/*
 * Turns presses on the stick, or axes given by code, into a pair of axes and moves the knob to
 * match. Screen positions pass through SetFromScreen, which scales them by Radius, and end in
 * SetAxes, the one place that writes the axes and the knob. The current source decides which input
 * may move or release the stick. Press, Hold and Release each set the source and axes first and
 * only then call the linked operation and the event, so both see the finished state.
 */
#include "platform/input/Joystick.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIRaycast.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

bool IsInside(const GameObject* o, const GameObject& root) {
    // Starts at the object itself, so a hit on the root counts as well as one on a descendant; a
    // null object gives false.
    for (const Transform* at = o ? &o->transform() : nullptr; at; at = at->parent())
        if (&at->gameObject() == &root) return true;
    return false;
}

// NaN would pass straight through std::clamp, so it becomes 0; an infinite value also gives 0, not
// 1.
float Clamp1(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }

}  // namespace

void Joystick::Describe(TypeBuilder<Joystick>& t) {
    t.field("thumb", &Joystick::thumb)
        .field("radius", &Joystick::radius)
        .field("horizontalAxisSpeed", &Joystick::horizontalAxisSpeed)
        .field("verticalAxisSpeed", &Joystick::verticalAxisSpeed)
        .field("onTouchDown", &Joystick::onTouchDown)
        .field("onTouchUp", &Joystick::onTouchUp)
        .field("catControl", &Joystick::catControl);
    t.op("Release", &Joystick::Release);
}

void Joystick::Start() {
    // Hold may come before Start. SetAxes has then already stored the rest position, and reading
    // it again here would take a deflected knob for a resting one.
    if (RectTransform* knob = thumb.get(); knob && !thumbRestKnown_) {
        thumbRest_ = knob->anchoredPosition;
        thumbRestKnown_ = true;
    }
}

void Joystick::OnDisable() { Release(); }

bool Joystick::Shown() const {
    if (!gameObject().activeInHierarchy() || !UILayout::RootCanvasOf(gameObject())) return false;
    // An active object can still sit under a disabled Canvas component, so each ancestor's canvas
    // is checked, not just the nearest.
    for (const Transform* at = &transform(); at; at = at->parent())
        for (const auto& c : at->gameObject().components())
            if (const auto* canvas = dynamic_cast<const Canvas*>(c.get()); canvas && !canvas->enabled())
                return false;
    return true;
}

void Joystick::Update() {
    if (touching() && !Shown()) {
        Release();
        return;
    }
    Input& input = Input::Of(engine());
    // When this test fails for a pointer hold, the stick moves and lets go through OnDrag and
    // OnPointerUp alone.
    if (source_ == Source::Pointer && input.drivesPointer && input.pointerFinger() >= 0) {
        // Pointer drags start past a threshold; the finger itself is followed from the first pixel.
        if (const Touch* t = input.FindTouch(input.pointerFinger())) SetFromScreen(t->position);
        return;
    }
    if (source_ == Source::Finger) {
        const Touch* t = input.FindTouch(finger_);
        // A finger that is no longer in the touch list has ended, and this is what releases a
        // finger hold.
        if (!t)
            Release();
        else
            SetFromScreen(t->position);
        return;
    }
    if (source_ != Source::None || !Shown()) return;
    for (const Touch& t : input.touches()) {
        // A finger that went down elsewhere and slides onto the stick does not take it.
        if (t.phase != TouchPhase::Began) continue;
        if (input.drivesPointer && t.fingerId == input.pointerFinger()) continue;  // pointer events bring it
        if (!IsInside(UIRaycast::Raycast(engine(), t.position), gameObject())) continue;
        Press(Source::Finger, t.fingerId, t.position);
        return;
    }
}

void Joystick::OnPointerDown(const PointerEventData& e) {
    if (!touching()) Press(Source::Pointer, -1, e.position);
}

void Joystick::OnDrag(const PointerEventData& e) {
    if (source_ == Source::Pointer) SetFromScreen(e.position);
}

void Joystick::OnPointerUp(const PointerEventData&) {
    if (source_ == Source::Pointer) Release();
}

void Joystick::Hold(glm::vec2 axes) {
    // Read before the source changes, because touching() is true from then on. A second Hold
    // therefore moves the axes without firing touch down again.
    const bool wasFree = !touching();
    source_ = Source::Code;
    finger_ = -1;
    SetAxes({Clamp1(axes.x), Clamp1(axes.y)});
    if (!wasFree) return;
    // The linked operation may destroy this joystick, and onTouchDown with it, so the reference is
    // tested again after the call.
    const Ref<Joystick> self(this);
    CallLink(kTouchDownOperation);
    if (self) onTouchDown.Invoke();
}

void Joystick::Release() {
    if (!touching()) return;
    // Freed before the callbacks run, so a listener that calls Release again returns at once.
    source_ = Source::None;
    finger_ = -1;
    SetAxes(glm::vec2(0.0f));
    const Ref<Joystick> self(this);
    CallLink(kTouchUpOperation);
    if (self) onTouchUp.Invoke();
}

void Joystick::Press(Source source, int finger, glm::vec2 screen) {
    source_ = source;
    finger_ = finger;
    SetFromScreen(screen);  // before the listeners, so that they read where the stick is
    const Ref<Joystick> self(this);
    CallLink(kTouchDownOperation);
    if (self) onTouchDown.Invoke();
}

float Joystick::Radius() const {
    if (radius > 0 && std::isfinite(radius)) return radius;
    // Without a usable radius, an element of 300 by 200 units gives 100.
    const UIRect rect = UILayout::FrameOf(gameObject()).rect;
    return 0.5f * std::min(rect.width, rect.height);
}

void Joystick::SetFromScreen(glm::vec2 screen) {
    const auto local = UILayout::ScreenPointToLocal(gameObject(), screen);
    const float r = Radius();
    // Written as a negation so that a NaN radius is refused too; the axes then keep their last
    // values.
    if (!local || !(r > 0)) return;
    glm::vec2 a = (*local - UILayout::FrameOf(gameObject()).rect.center()) / r;
    // With radius 100, an offset of (150, 200) gives (1.5, 2) of length 2.5, which is scaled back
    // to (0.6, 0.8).
    if (const float length = glm::length(a); length > 1) a /= length;
    SetAxes(a);
}

void Joystick::SetAxes(glm::vec2 axes) {
    axes_ = axes;
    RectTransform* knob = thumb.get();
    if (!knob) return;
    if (!thumbRestKnown_) {
        thumbRest_ = knob->anchoredPosition;
        thumbRestKnown_ = true;
    }
    // The axes may leave the unit circle (keys give (1, 1) on a diagonal); the knob follows their
    // direction but never leaves its base: it travels at most from the centre to where its own edge
    // meets the base's edge.
    glm::vec2 direction = axes;
    if (const float length = glm::length(direction); length > 1) direction /= length;
    knob->anchoredPosition = thumbRest_ + direction * KnobTravel(*knob);
}

float Joystick::KnobTravel(const RectTransform& knob) const {
    const float r = Radius();
    const UIRect base = UILayout::FrameOf(gameObject()).rect;
    const UIRect own = UILayout::FrameOf(knob.gameObject()).rect;
    // A 200-unit base with an 80-unit knob leaves 60 units of room. With radius 100 the knob then
    // stops 60 units out at full deflection, while the axes still reach 1.
    const float room = 0.5f * (std::min(base.width, base.height) - std::max(own.width, own.height));
    if (!(room > 0)) return 0;
    return std::min(r, room);
}

void Joystick::CallLink(const char* op) {
    Component* target = catControl.get();
    if (!target) return;
    if (const OperationInfo* info = target->Type().FindOperation(op)) {
        info->call(*target, Value{});
        return;
    }
    // insert reports true only the first time an operation is added, so a missing one is logged
    // once and not at every press.
    if (warned_.insert(op).second)
        log().Warning("Joystick " + name() + ": its catControl (" + target->Type().name + " on " +
                      target->name() + ") has no operation " + op);
}

}  // namespace vm
