// Key bindings to the joystick and the HUD buttons.
#include "platform/input/KeyControls.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/ui/UILayout.h"

#include <algorithm>
#include <cmath>

namespace vm {

std::vector<KeyControls::ButtonKey> KeyControls::DefaultButtons() {
    return {{KeyCode::Space, "GamePanel.jumpBtn"},
            {KeyCode::E, "GamePanel.grabBtn"},
            {KeyCode::F, "GamePanel.takeBtn"}};
}

KeyControls::KeyControls(Engine& engine) : buttons_(DefaultButtons()) {
    // The callback keeps a pointer to this instance, so the object must stay alive at the same
    // address for as long as the engine runs the system.
    engine.AddSystem(FramePhase::EndOfFrame, SystemOrder::kKeyBindings, "key bindings",
                     [this](Engine& e) { Update(e); });
}

KeyControls& KeyControls::Of(Engine& engine) { return engine.Service<KeyControls>(); }

GameObject* KeyControls::FindElement(Engine& engine, const std::string& element) {
    // "GamePanel.jumpBtn" splits into the component name "GamePanel" and the field "jumpBtn". A
    // name with no dot, or with nothing before it, finds nothing.
    const auto dot = element.find('.');
    if (dot == std::string::npos || dot == 0) return nullptr;
    Component* owner = engine.FindComponentByName(std::string_view(element).substr(0, dot));
    if (!owner) return nullptr;
    const FieldInfo* field = owner->Type().FindField(std::string_view(element).substr(dot + 1));
    return field && field->object ? field->object(*owner) : nullptr;
}

bool KeyControls::Held(KeyCode k) const { return std::find(held_.begin(), held_.end(), k) != held_.end(); }

glm::vec2 KeyControls::axes() const {
    const auto axis = [this](KeyCode a, KeyCode b, KeyCode c, KeyCode d) {
        // Two keys for the same direction still count as 1, and opposite directions cancel: D with
        // RightArrow gives 1, D with A gives 0. W with D gives (1, 1), which is not normalised.
        return (Held(a) || Held(b) ? 1.0f : 0.0f) - (Held(c) || Held(d) ? 1.0f : 0.0f);
    };
    return {axis(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow),
            axis(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow)};
}

void KeyControls::Key(Engine& engine, KeyCode key, bool down) {
    if (key == KeyCode::None) return;
    Input& input = Input::Of(engine);
    if (down) {
        if (Held(key)) return;  // a repeat
        held_.push_back(key);
        input.KeyDown(key);
    } else {
        // A key up without a recorded key down is dropped, for example one that arrives after
        // ReleaseAll has emptied the list.
        if (!Held(key)) return;
        std::erase(held_, key);
        input.KeyUp(key);
    }
    for (std::size_t b = 0; b < buttons_.size(); ++b)
        if (buttons_[b].key == key) Press(engine, b, down);
    // Moves the stick at once, without waiting for the end of the frame.
    Update(engine);
}

void KeyControls::Press(Engine& engine, std::size_t b, bool down) {
    if (pressedAt_.size() < buttons_.size()) pressedAt_.resize(buttons_.size(), glm::vec2(NAN));
    Input& input = Input::Of(engine);
    // Each binding has its own finger, so several can be down together: the third button uses
    // 1002.
    const int finger = kFirstKeyFinger + static_cast<int>(b);
    if (!down) {
        // The finger lifts at the point where it went down, even if the element has since moved or
        // been hidden. NaN means that no touch was sent, so there is none to end.
        if (!std::isnan(pressedAt_[b].x)) input.TouchUp(finger, pressedAt_[b]);
        pressedAt_[b] = glm::vec2(NAN);
        return;
    }
    GameObject* element = FindElement(engine, buttons_[b].element);
    if (!element || !element->activeInHierarchy()) return;  // not shown here: nothing to press
    const auto rect = UILayout::ScreenRectOf(*element);
    if (!rect || rect->width <= 0 || rect->height <= 0) return;
    // Stored only after every check has passed; a refused press leaves NaN, and its key up then
    // sends nothing.
    pressedAt_[b] = rect->center();
    input.TouchDown(finger, pressedAt_[b]);
}

void KeyControls::Update(Engine& engine) {
    const glm::vec2 want = axes();
    const bool moving = want != glm::vec2(0.0f);
    // Runs every frame of every engine: with no key held there is nothing to do, and the stick is
    // looked for only when the one found last is gone (a search walks the whole scene).
    if (!moving && !holdingStick_) return;
    Joystick* stick = stick_.get();
    if (!stick || !stick->isActiveAndEnabled()) {
        stick = engine.FindObjectOfType<Joystick>();
        stick_ = stick;
    }
    // Forgetting the hold makes the keys take hold afresh once a stick appears.
    if (!stick) {
        holdingStick_ = false;
        return;
    }
    if (moving) {
        // Held again when the keys change, or when something else (a scene change, a finger)
        // took the stick from the keys.
        if (!holdingStick_ || want != heldAxes_ || !stick->touching() || stick->axes() != want)
            stick->Hold(want);
        holdingStick_ = true;
        heldAxes_ = want;
    } else if (holdingStick_) {
        // Differing axes mean that something else has moved the stick since, so it is left to that
        // holder.
        if (stick->axes() == heldAxes_) stick->Release();
        holdingStick_ = false;
        heldAxes_ = glm::vec2(0.0f);
    }
}

void KeyControls::ReleaseAll(Engine& engine) {
    // Buttons that are not down ignore this call. The list is emptied before Update, which then
    // sees zero axes and lets go of the stick.
    for (std::size_t b = 0; b < buttons_.size(); ++b) Press(engine, b, false);
    held_.clear();
    Update(engine);
}

}  // namespace vm
