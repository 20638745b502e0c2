/*
 * Registers the language manager together with the text and image components that it updates, in
 * one call.
 */
#include "shell/language/LanguageTypes.h"

#include "platform/core/TypeRegistry.h"
#include "shell/language/LanguageImageComponent.h"
#include "shell/language/LanguageManager.h"
#include "shell/language/LanguageTextComponent.h"

namespace vm {

void RegisterLanguageTypes() {
    RegisterTypes<LanguageManager, LanguageTextComponent, LanguageImageComponent>();
}

}  // namespace vm
