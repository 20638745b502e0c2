// The keyboard as a phone's controls: movement keys hold the on-screen joystick, action keys press
// the HUD's touch buttons with a finger of their own (so they work only where the button is shown
// and not covered, as a finger would), and every key also reaches the game's key input. Each host
// that has keys (the desktop window, the driver's `key` verb) feeds them through the engine's one
// instance, so a script's keys and a real keyboard's act alike.
#pragma once

#include "platform/core/Object.h"
#include "platform/input/KeyCode.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace vm {

class Engine;
class Joystick;
class GameObject;

class KeyControls {
public:
    /// A key that presses the element a component's link field names ("GamePanel.jumpBtn": the
    /// jumpBtn field of the active GamePanel).
    struct ButtonKey {
        KeyCode key = KeyCode::None;
        std::string element;
    };
    /// Space jumps, E grabs, F takes.
    static std::vector<ButtonKey> DefaultButtons();
    /// Fingers of key presses start here, far from any real finger's id.
    static constexpr int kFirstKeyFinger = 1000;

    /// The engine's instance, with the default buttons. It keeps the joystick held at the end of
    /// every frame, so a scene that brings a new joystick gets it held without the host's help.
    explicit KeyControls(Engine& engine);
    static KeyControls& Of(Engine& engine);

    explicit KeyControls(std::vector<ButtonKey> buttons = DefaultButtons()) : buttons_(std::move(buttons)) {}

    /// A key went down or up on the keyboard.
    void Key(Engine& engine, KeyCode key, bool down);
    /// Keeps the joystick held while movement keys are (a scene that loads a new joystick gets it
    /// held too). A host calls it before each frame; the engine's instance also runs it after.
    void Update(Engine& engine);
    /// Everything let go (focus lost).
    void ReleaseAll(Engine& engine);

    /// The joystick axes the movement keys ask for (x horizontal, y vertical).
    glm::vec2 axes() const;

    /// The object `element` ("Type.field") names in `engine`: null when no active component of
    /// that type has such a link, or the link is empty.
    static GameObject* FindElement(Engine& engine, const std::string& element);

private:
    bool Held(KeyCode k) const;
    void Press(Engine& engine, std::size_t button, bool down);

    std::vector<ButtonKey> buttons_;
    std::vector<KeyCode> held_;
    bool holdingStick_ = false;
    Ref<Joystick> stick_;  // the stick found last
    glm::vec2 heldAxes_{0.0f};
    std::vector<glm::vec2> pressedAt_;  // per button: where its finger is down (NaN: up)
};

}  // namespace vm
