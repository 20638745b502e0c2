// The language names and the device-tag rule.
#include "shell/language/Language.h"

#include <cctype>

namespace vm {

namespace {

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

/// `tag` starts with the language word `word` (lower case) as a whole subtag: "zh" matches "zh",
/// "zh_CN" and "ZH-hant" but not "zha" (Zhuang).
bool StartsWithWord(std::string_view tag, std::string_view word) {
    if (tag.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tag[i])) != word[i]) return false;
    return tag.size() == word.size() || !IsLetter(tag[word.size()]);
}

}  // namespace

const char* LanguageName(Language language) { return language == Language::Chinese ? "Chinese" : "English"; }

Language LanguageFromTag(std::string_view tag) {
    while (!tag.empty() && std::isspace(static_cast<unsigned char>(tag.front()))) tag.remove_prefix(1);
    return StartsWithWord(tag, "zh") || StartsWithWord(tag, "chinese") ? Language::Chinese
                                                                       : Language::English;
}

}  // namespace vm
