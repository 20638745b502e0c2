// The keyboard as a phone's controls: movement keys hold the on-screen joystick, action keys press
// the HUD's touch buttons with a finger of their own (so they work only where the button is shown
// and not covered, as a finger would), and every key also reaches the game's key input.
#pragma once

#include "platform/input/KeyCode.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace vm {

class Engine;

class KeyControls {
public:
    /// A key that presses the element a panel field links to ("GamePanel.jumpBtn").
    struct ButtonKey {
        KeyCode key = KeyCode::None;
        std::string element;
    };
    /// Space jumps, E grabs, F takes.
    static std::vector<ButtonKey> DefaultButtons();
    /// Fingers of key presses start here, far from any real finger's id.
    static constexpr int kFirstKeyFinger = 1000;

    explicit KeyControls(std::vector<ButtonKey> buttons = DefaultButtons()) : buttons_(std::move(buttons)) {}

    /// A key went down or up on the keyboard.
    void Key(Engine& engine, KeyCode key, bool down);
    /// Before each frame: keeps the joystick held while movement keys are (a scene that loads a
    /// new joystick gets it held too).
    void Update(Engine& engine);
    /// Everything let go (focus lost).
    void ReleaseAll(Engine& engine);

    /// The joystick axes the movement keys ask for (x horizontal, y vertical).
    glm::vec2 axes() const;

private:
    bool Held(KeyCode k) const;
    void Press(Engine& engine, std::size_t button, bool down);

    std::vector<ButtonKey> buttons_;
    std::vector<KeyCode> held_;
    bool holdingStick_ = false;
    glm::vec2 heldAxes_{0.0f};
    std::vector<glm::vec2> pressedAt_;  // per button: where its finger is down (NaN: up)
};

}  // namespace vm
