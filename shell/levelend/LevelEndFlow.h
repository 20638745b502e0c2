// What the level-end and pause panels share: the brawn a new attempt costs, and the wiring of a
// panel button to its operation followed by the button sound.
#pragma once

#include "platform/core/Object.h"

#include <functional>
#include <string>

namespace vm {

class Button;
class Engine;

/// Takes the brawn a restart or a next level costs (saved at once) and returns true; without
/// brawns takes nothing, opens the stamina panel over the current one and returns false.
bool TakeBrawnForLevel(Engine& engine);

/// Runs `action` and then plays "Sounds/Button" on each click of `button`; a missing button is
/// logged under `panel`.`name`. A component passing its own work wraps it with vm::Weak.
void WireLevelEndButton(Engine& engine, const Ref<Button>& button, const std::string& panel,
                        const std::string& name, std::function<void()> action);

}  // namespace vm
