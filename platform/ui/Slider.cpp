/*
 * Keeps a slider's number, its limits and its on-screen parts in step. Value changes pass through
 * Set, which clamps, stores, redraws and then optionally notifies. Content loading takes the
 * silent path, while pointer input is converted to a fraction of the track and ends in the
 * notifying one.
 */
#include "platform/ui/Slider.h"

#include "platform/core/Fields.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIProperty.h"

#include <algorithm>
#include <cmath>

namespace vm {

void Slider::Describe(TypeBuilder<Slider>& t) {
    t.field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("direction", &Slider::direction)
        .field("interactable", &Slider::interactable)
        .field("onValueChanged", &Slider::onValueChanged);
    // Deferred so that the limits, the rounding and the links are all known when the value lands.
    AddProperty(t, "minValue", &Slider::minValue, &Slider::LoadMin, true);
    AddProperty(t, "maxValue", &Slider::maxValue, &Slider::LoadMax, true);
    AddProperty(t, "wholeNumbers", &Slider::wholeNumbers, &Slider::LoadWhole, true);
    AddProperty(t, "value", &Slider::value, &Slider::LoadValue, true);
    t.op("SetValue", &Slider::SetValue);
}

float Slider::ClampValue(float v) const {
    // NaN would pass through std::clamp, so it becomes the minimum first.
    if (std::isnan(v)) v = minValue_;
    // The limits may be given in reverse, and std::clamp is undefined when its low bound exceeds
    // its high one.
    v = std::clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    const float clamped = ClampValue(v);
    const bool changed = clamped != value_;
    value_ = clamped;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
    if (std::isnan(v)) return;
    minValue_ = v;
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v)) return;
    maxValue_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool v) {
    wholeNumbers_ = v;
    Set(value_, true);
}

void Slider::LoadMin(float v) {
    if (!std::isnan(v)) minValue_ = v;
    Set(value_, false);
}

void Slider::LoadMax(float v) {
    if (!std::isnan(v)) maxValue_ = v;
    Set(value_, false);
}

void Slider::LoadWhole(bool v) {
    wholeNumbers_ = v;
    Set(value_, false);
}

// Also works with reversed limits: min 10, max 0 and value 4 give -6 / -10 = 0.6.
float Slider::normalizedValue() const {
    if (minValue_ == maxValue_) return 0.0f;
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
    if (std::isnan(fraction)) return;
    SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::Awake() { Set(value_, false); }

void Slider::UpdateVisuals() {
    const float at = normalizedValue();
    const int i = axis();
    if (RectTransform* fill = fillRect.get()) {
        // Both axes are reset first, so a changed direction leaves no old anchors behind.
        fill->anchorMin = glm::vec2(0.0f);
        fill->anchorMax = glm::vec2(1.0f);
        Image* image = fill->gameObject().GetComponent<Image>();
        if (image && image->type == ImageType::Filled) {
            image->SetFillAmount(at);
        } else if (reverse()) {
            // At 0.3 the fill spans 0.7 to 1, growing from the far end.
            fill->anchorMin[i] = 1.0f - at;
        } else {
            fill->anchorMax[i] = at;
        }
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin = glm::vec2(0.0f);
        handle->anchorMax = glm::vec2(1.0f);
        // Equal anchors cancel the stretch on this axis, so the handle's length there comes from
        // its sizeDelta alone.
        handle->anchorMin[i] = handle->anchorMax[i] = reverse() ? 1.0f - at : at;
    }
}

void Slider::FollowPointer(glm::vec2 screen) {
    // These conditions gate the pointer only; code can still set the value.
    if (!isActiveAndEnabled() || !interactable || !CanvasGroup::AllowsInteraction(gameObject())) return;
    // The track is the area the handle or the fill moves in: their parent, else the slider itself.
    const GameObject* track = &gameObject();
    if (handleRect && handleRect->transform().parent())
        track = &handleRect->transform().parent()->gameObject();
    else if (fillRect && fillRect->transform().parent())
        track = &fillRect->transform().parent()->gameObject();
    const auto local = UILayout::ScreenPointToLocal(*track, screen);
    const UIRect r = UILayout::FrameOf(*track).rect;
    const int i = axis();
    if (!local || r.size()[i] == 0) return;
    // With a track from -100 to 100, a local 50 gives 150 / 200 = 0.75, or 0.25 when reversed.
    // Dragging past an end holds the value at that limit.
    const float along = std::clamp(((*local)[i] - r.position()[i]) / r.size()[i], 0.0f, 1.0f);
    SetNormalizedValue(reverse() ? 1.0f - along : along);
}

void Slider::OnPointerDown(const PointerEventData& e) { FollowPointer(e.position); }

void Slider::OnDrag(const PointerEventData& e) { FollowPointer(e.position); }

}  // namespace vm
