// A touch button of the level HUD: besides the UI pointer events it follows every finger, so that
// several buttons and the joystick can be held at once. Each frame, each touch whose topmost UI
// element has this button's object name fires touch down (began), drag (moved or stationary) or
// up (ended or canceled).
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UIEvent.h"

namespace vm {

class Image;

/// Matching is by object name, as the HUD content names its buttons: a label on top of the button
/// must not catch raycasts, and two buttons of one name both fire.
class GameButton : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler {
    VM_COMPONENT(GameButton, Component)
public:
    static void Describe(TypeBuilder<GameButton>& t);

    UIEvent onPointerDown;
    UIEvent onPointerUp;
    UIEvent onPointerEnter;
    UIEvent onTouchDown;
    UIEvent onTouchDrag;
    UIEvent onTouchUp;
    /// The object's image, which the UI raycast hits; taken (or added) before the first frame.
    Ref<Image> image;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace vm
