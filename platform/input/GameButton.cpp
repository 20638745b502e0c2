/*
 * Passes the UI's pointer callbacks straight on as button events and, besides that, polls the
 * frame's touches in Update. Each touch is raycast into the UI and, when it lands on an object
 * with this button's name, its phase picks the event to fire. Start sees to it that the object has
 * an Image.
 */
#include "platform/input/GameButton.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRaycast.h"

#include <vector>

namespace vm {

void GameButton::Describe(TypeBuilder<GameButton>& t) {
    t.field("onPointerDown", &GameButton::onPointerDown)
        .field("onPointerUp", &GameButton::onPointerUp)
        .field("onPointerEnter", &GameButton::onPointerEnter)
        .field("onTouchDown", &GameButton::onTouchDown)
        .field("onTouchDrag", &GameButton::onTouchDrag)
        .field("onTouchUp", &GameButton::onTouchUp);
}

void GameButton::Start() {
    Image* own = gameObject().GetComponent<Image>();
    image = own ? own : gameObject().AddComponent<Image>();
}

void GameButton::Update() {
    // Listeners may change the input or the UI: walk this frame's touches as they were.
    const std::vector<Touch> touches = Input::Of(engine()).touches();
    // Taken before any listener runs, so that the check after each event can tell whether the
    // button still exists.
    const Ref<GameButton> self(this);
    for (const Touch& t : touches) {
        const GameObject* top = UIRaycast::Raycast(engine(), t.position);
        // Only the touch's current place counts: a finger that slid off the button gives no drag
        // or up here.
        if (!top || top->name != gameObject().name) continue;
        switch (t.phase) {
            case TouchPhase::Began:
                onTouchDown.Invoke();
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                onTouchDrag.Invoke();
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                onTouchUp.Invoke();
                break;
        }
        // A listener may destroy or disable the button; the touches left are then dropped.
        if (!self || !isActiveAndEnabled()) return;
    }
}

void GameButton::OnPointerDown(const PointerEventData&) { onPointerDown.Invoke(); }
void GameButton::OnPointerUp(const PointerEventData&) { onPointerUp.Invoke(); }
void GameButton::OnPointerEnter(const PointerEventData&) { onPointerEnter.Invoke(); }

}  // namespace vm
