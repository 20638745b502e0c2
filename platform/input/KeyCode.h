// The keys the game and the hosts know, and their names as scripts, content and hosts write them
// ("w", "Space", "left shift", "UpArrow", "Escape" ...).
#pragma once

#include <optional>
#include <string_view>

namespace vm {

// clang-format off
enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Count
};
// clang-format on

/// The key named `name`: letters and digits ("w", "W", "1", "Alpha1"), "space", "return" /
/// "enter", "escape" / "esc", "tab", "backspace", "left shift" / "LeftShift" / "lshift", the
/// same for control / ctrl and alt, arrows as "up" / "UpArrow" / "up arrow". Case, spaces and
/// underscores do not matter. Nullopt for anything else.
std::optional<KeyCode> KeyFromName(std::string_view name);

/// The key's canonical name ("W", "Space", "LeftShift", "UpArrow"); "None" for None.
std::string_view KeyName(KeyCode key);

}  // namespace vm
