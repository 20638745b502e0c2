/*
 * Registers the image's fields and keeps two rules: the fill stays within 0..1, and native sizing
 * needs a loaded picture with positive dimensions.
 */
#include "platform/ui/Image.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIProperty.h"

#include <algorithm>
#include <cmath>

namespace vm {

void Image::Describe(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite)
        .field("type", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect);
    // Registered with its setter, so values applied through it are clamped.
    AddProperty(t, "fillAmount", &Image::fillAmount, &Image::SetFillAmount);
    t.op("SetNativeSize", &Image::SetNativeSize);
}

void Image::SetFillAmount(float value) {
    // NaN is tested first because std::clamp would return it unchanged.
    fillAmount_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    if (!sprite.loaded() || sprite.rect.width <= 0 || sprite.rect.height <= 0) {
        log().Debug("Image on " + name() + ": picture '" + sprite.name +
                    "' has no pixel size yet, size kept");
        return;
    }
    RectTransform* rt = rectTransform();
    if (!rt) rt = gameObject().AddComponent<RectTransform>();
    // With equal anchors the parent adds nothing, so a 64 by 32 picture gives exactly that size.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {sprite.rect.width, sprite.rect.height};
}

}  // namespace vm
