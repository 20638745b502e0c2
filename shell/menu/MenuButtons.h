// What the menu panels share: wiring a panel's button field with a log line when the template left
// it unset, the button sound, and opening another panel by type when this build has it.
#pragma once

#include "platform/core/Object.h"

#include <functional>
#include <string>

namespace vm {

class Button;
class Component;
class Engine;

/// Adds `action` to the clicks of `button`; an unset button is logged as `owner`'s `field`.
/// A component passing its own work wraps it with vm::Weak.
void WireMenuButton(const Component& owner, const Ref<Button>& button, const char* field,
                    std::function<void()> action);

/// Plays "Sounds/Button" through the music player, when there is one.
void PlayButtonSound();

/// Opens the panel `type` through the registry. A panel this build has no template for yet does
/// nothing but log one line naming `from` (the button that asked); returns whether it opened.
bool OpenMenuPanel(Engine& engine, const std::string& type, const std::string& from);

}  // namespace vm
