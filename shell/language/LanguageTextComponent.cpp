// Text choice, the Chinese correction table and the line-break markers.
#include "shell/language/LanguageTextComponent.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"
#include "shell/language/LanguageManager.h"

#include <algorithm>

namespace vm {

namespace {

// Replaces from left to right and resumes the search behind the inserted text, so a replacement
// that contains `what` is not replaced again. `what` must not be empty: an empty pattern matches
// everywhere and the loop would not end.
void ReplaceAll(std::string& s, std::string_view what, std::string_view with) {
    for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

}  // namespace

void LanguageTextComponent::Describe(TypeBuilder<LanguageTextComponent>& t) {
    t.field("mText", &LanguageTextComponent::mText)
        .field("ChineseText", &LanguageTextComponent::ChineseText)
        .field("EnglishText", &LanguageTextComponent::EnglishText)
        .field("TextArr", &LanguageTextComponent::TextArr)
        .field("TextArr2", &LanguageTextComponent::TextArr2);
}

std::string LanguageTextComponent::WithLineBreaks(std::string text) {
    // The pattern is two characters, a backslash and an "n", as typed in content. "Go\nnow*!"
    // becomes three lines: "Go", "now" and "!".
    ReplaceAll(text, "\\n", "\n");
    ReplaceAll(text, "*", "\n");
    return text;
}

void LanguageTextComponent::OnEnable() {
    // Only whole texts are corrected; content may give the two tables different lengths.
    const std::size_t n = std::min(TextArr.size(), TextArr2.size());
    // The correction overwrites ChineseText itself, so it must not match its own result on the
    // next enable: "加载" becomes "加载中", which is no entry of the default TextArr.
    for (std::size_t i = 0; i < n; ++i)
        if (ChineseText == TextArr[i]) ChineseText = TextArr2[i];
    ChangLanguage(LanguageManager::State(engine()).mLanguage);
}

void LanguageTextComponent::ChangLanguage(Language language) {
    if (!mText) mText = gameObject().GetComponent<Text>();
    if (!mText) {
        log().Warning("LanguageTextComponent on '" + gameObject().name + "' has no Text: nothing shown");
        return;
    }
    mText->text = WithLineBreaks(language == Language::Chinese ? ChineseText : EnglishText);
}

}  // namespace vm
