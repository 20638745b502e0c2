// SDL key codes to the engine's keys.
#pragma once

#include "platform/input/KeyCode.h"

#include <SDL_keycode.h>

namespace vm {

/// The engine's key for an SDL key (by the letter it types, so the layout's own letters count);
/// KeyCode::None for keys the game does not know.
KeyCode KeyFromSdl(SDL_Keycode key);

}  // namespace vm
