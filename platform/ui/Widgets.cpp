/*
 * Binds widget members to the names content uses, and lets a button's click through to its event.
 */
#include "platform/ui/Widgets.h"

#include "platform/core/Fields.h"

namespace vm {

void Text::Describe(TypeBuilder<Text>& t) { t.field("text", &Text::text).field("color", &Text::color).field("fontSize", &Text::fontSize); }

void Image::Describe(TypeBuilder<Image>& t) { t.field("sprite", &Image::sprite).field("color", &Image::color); }

void Button::Describe(TypeBuilder<Button>& t) {
    t.field("onClick", &Button::onClick).field("interactable", &Button::interactable).op("Click", &Button::Click);
}

// Calls made through the bound operation pass the same check as direct ones, so a disabled,
// inactive or non-interactable button fires nothing.
void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

void ScrollRect::Describe(TypeBuilder<ScrollRect>& t) {
    t.field("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition);
}

void Canvas::Describe(TypeBuilder<Canvas>& t) { t.field("sortingOrder", &Canvas::sortingOrder); }

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
    t.field("referenceResolution", &CanvasScaler::referenceResolution).field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

}  // namespace vm
