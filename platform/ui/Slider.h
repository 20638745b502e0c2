// A bar with a value between a minimum and a maximum: keeps the value clamped (and whole when
// asked), tells listeners when it changes, stretches its fill and places its handle, and follows
// the pointer when pressed or dragged.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UIEvent.h"

namespace vm {

class RectTransform;

class Slider : public Component, public PointerDownHandler, public DragHandler {
    VM_COMPONENT(Slider, Component)
public:
    static void Describe(TypeBuilder<Slider>& t);
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    /// Stretched from the start of its parent to the value (or, when it holds a Filled image,
    /// filled to the value).
    Ref<RectTransform> fillRect;
    /// Placed at the value along its parent.
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    bool interactable = true;
    /// Called with the new value whenever a change of value, limits or rounding moves it.
    UIFloatEvent onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float minValue() const { return minValue_; }
    void SetMinValue(float v);
    float maxValue() const { return maxValue_; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool v);
    /// The value as a fraction from minValue to maxValue (0 when they are equal).
    float normalizedValue() const;
    void SetNormalizedValue(float fraction);

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

protected:
    void Awake() override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FollowPointer(glm::vec2 screen);
    bool reverse() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }
    int axis() const {
        return direction == Direction::BottomToTop || direction == Direction::TopToBottom ? 1 : 0;
    }

    // Content sets these through setters that keep the value consistent without notifying.
    void LoadValue(float v) { Set(v, false); }
    void LoadMin(float v);
    void LoadMax(float v);
    void LoadWhole(bool v);

    float value_ = 0;
    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
};

}  // namespace vm
