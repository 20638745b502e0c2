// The two languages every player-facing text exists in, and how a device's language tag picks one.
#pragma once

#include <string_view>

namespace vm {

/// The numbers are the values content and the store may hold; keep them.
enum class Language : int {
    English = 0,
    Chinese = 1,
};

/// "English" or "Chinese" (the enumeration name); "English" for a value outside the enumeration.
const char* LanguageName(Language language);

/// The game's language for a device language tag: Chinese for any Chinese tag, Simplified or
/// Traditional, in the forms hosts report ("zh", "zh_CN", "zh-Hant", "zh_TW.UTF-8", "zh@pinyin",
/// "Chinese", "chinese-traditional"), case-insensitive; English for every other tag, "" included.
Language LanguageFromTag(std::string_view tag);

}  // namespace vm
