// Picture choice by language.
#include "shell/language/LanguageImageComponent.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"
#include "shell/language/LanguageManager.h"

namespace vm {

void LanguageImageComponent::Describe(TypeBuilder<LanguageImageComponent>& t) {
    t.field("mImage", &LanguageImageComponent::mImage)
        .field("ChineseSprite", &LanguageImageComponent::ChineseSprite)
        .field("EnglishSprite", &LanguageImageComponent::EnglishSprite);
}

// Reads the state of this component's own engine. Until a manager has set the language that state
// holds English, and the pass after the scene load then corrects what was shown.
void LanguageImageComponent::OnEnable() { ChangLanguage(LanguageManager::State(engine()).mLanguage); }

void LanguageImageComponent::ChangLanguage(Language language) {
    // A reference already bound in content is kept; the lookup runs only while mImage is empty, so
    // later calls reuse its result.
    if (!mImage) mImage = gameObject().GetComponent<Image>();
    if (!mImage) {
        log().Warning("LanguageImageComponent on '" + gameObject().name + "' has no Image: nothing shown");
        return;
    }
    mImage->sprite = language == Language::Chinese ? ChineseSprite : EnglishSprite;
}

}  // namespace vm
