// The process-wide language: fixed from the device's language by the first LanguageManager, which
// survives scene loads and re-applies the language to every text and image element after each one.
#pragma once

#include "platform/core/Component.h"
#include "shell/language/Language.h"

namespace vm {

/// What the game keeps "static" about the language, held per engine so that engines never share it.
struct LanguageState {
    Language mLanguage = Language::English;  ///< the current language; fixed once a manager is set up
    bool isLoad = false;                     ///< a manager has been set up
};

class LanguageManager : public Component {
    VM_COMPONENT(LanguageManager, Component)
public:
    static void Describe(TypeBuilder<LanguageManager>& t);

    /// The current language of the running engine (English when no engine runs). Every text the
    /// game chooses reads this.
    static Language mLanguage();
    static LanguageState& State(Engine& engine);

    /// Applies the current language to every LanguageImageComponent and then every
    /// LanguageTextComponent of the running engine, active or not.
    static void ChangLanguge();
    static void ChangLanguge(Engine& engine);

    Language initLanguage = Language::English;  ///< set in content; the device decides, not this

protected:
    /// The first manager of an engine fixes the language and stays; later ones destroy their object.
    void Awake() override;
};

}  // namespace vm
