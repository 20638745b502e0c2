/*
 * Translates between key codes and their names. The name table is indexed by the enum's value, so
 * both must list the keys in the same order. Lookup folds the given name and tries a single digit,
 * then the table, then the aliases.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <cctype>
#include <string>

namespace vm {

namespace {

// clang-format off
constexpr std::array<std::string_view, static_cast<std::size_t>(KeyCode::Count)> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Tab", "Backspace",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow"};
// clang-format on

struct Alias {
    std::string_view name;
    KeyCode key;
};
// Other spellings, already folded (lower case, no spaces or underscores).
constexpr Alias kAliases[] = {
    {"enter", KeyCode::Return},      {"esc", KeyCode::Escape},           {"lshift", KeyCode::LeftShift},
    {"rshift", KeyCode::RightShift}, {"leftctrl", KeyCode::LeftControl}, {"rightctrl", KeyCode::RightControl},
    {"lctrl", KeyCode::LeftControl}, {"rctrl", KeyCode::RightControl},   {"lalt", KeyCode::LeftAlt},
    {"ralt", KeyCode::RightAlt},     {"up", KeyCode::UpArrow},           {"down", KeyCode::DownArrow},
    {"left", KeyCode::LeftArrow},    {"right", KeyCode::RightArrow},
};

std::string Fold(std::string_view s) {
    std::string out;
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values.
    for (char c : s)
        if (c != ' ' && c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<KeyCode> KeyFromName(std::string_view name) {
    const std::string folded = Fold(name);
    // "7" becomes Alpha0 + 7, which is Alpha7; this relies on the ten digit keys being consecutive
    // in the enum.
    if (folded.size() == 1 && folded[0] >= '0' && folded[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (folded[0] - '0'));
    // Starts at 1 to skip "None", so that name gives nullopt and not a key.
    for (std::size_t i = 1; i < kNames.size(); ++i)
        if (Fold(kNames[i]) == folded) return static_cast<KeyCode>(i);
    for (const Alias& a : kAliases)
        if (a.name == folded) return a.key;
    return std::nullopt;
}

std::string_view KeyName(KeyCode key) {
    const auto i = static_cast<std::size_t>(key);
    // Count and values outside the enum also give "None"; a negative one turns into a huge index
    // and fails the same test.
    return i < kNames.size() ? kNames[i] : "None";
}

}  // namespace vm
