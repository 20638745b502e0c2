/*
 * Pointer clicks and the registered Click operation share one path, which tests the component's
 * state and its canvas groups at that moment, so neither can reach onClick around the checks.
 */
#include "platform/ui/Button.h"

#include "platform/core/Fields.h"
#include "platform/ui/CanvasGroup.h"

namespace vm {

void Button::Describe(TypeBuilder<Button>& t) {
    t.field("onClick", &Button::onClick)
        .field("interactable", &Button::interactable)
        .op("Click", &Button::Click);
}

bool Button::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(gameObject()); }

void Button::Click() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

}  // namespace vm
