// A pressable element: runs its onClick on a pointer click while it and every canvas group above it
// are interactable.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UIEvent.h"

namespace vm {

class Button : public Component, public PointerClickHandler {
    VM_COMPONENT(Button, Component)
public:
    static void Describe(TypeBuilder<Button>& t);
    UIEvent onClick;
    bool interactable = true;

    /// `interactable` and no canvas group above turning interaction off.
    bool IsInteractable() const;
    /// A press as the pointer would make it, without asking what covers the button: nothing when
    /// not interactable or not active and enabled.
    void Click();
    void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace vm
