// The first manager fixes the language from the device; scene loads re-apply it.
#include "shell/language/LanguageManager.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "shell/language/LanguageImageComponent.h"
#include "shell/language/LanguageTextComponent.h"

namespace vm {

void LanguageManager::Describe(TypeBuilder<LanguageManager>& t) {
    t.field("initLanguage", &LanguageManager::initLanguage);
}

LanguageState& LanguageManager::State(Engine& engine) { return engine.Service<LanguageState>(); }

Language LanguageManager::mLanguage() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? State(*engine).mLanguage : Language::English;
}

void LanguageManager::ChangLanguge() {
    if (Engine* engine = Engine::CurrentOrNull()) ChangLanguge(*engine);
}

void LanguageManager::ChangLanguge(Engine& engine) {
    const Language language = State(engine).mLanguage;
    engine.log().Debug(std::string(LanguageName(language)) + "=======================");
    for (LanguageImageComponent* image : engine.FindObjectsOfType<LanguageImageComponent>(true))
        image->ChangLanguage(language);
    for (LanguageTextComponent* text : engine.FindObjectsOfType<LanguageTextComponent>(true))
        text->ChangLanguage(language);
}

void LanguageManager::Awake() {
    LanguageState& state = State(engine());
    if (state.isLoad) {
        // A scene that brings its own manager: the first one stays and keeps the language.
        engine().Destroy(gameObject());
        return;
    }
    state.isLoad = true;
    engine().DontDestroyOnLoad(gameObject());
    state.mLanguage = LanguageFromTag(engine().device().language);
    // The advertising facade's texts follow the same language; the bridge sits below the shell and
    // cannot ask for it, so it is handed the way to read it.
    AdShow::FollowLanguage(engine(),
                           [&engine = engine()] { return State(engine).mLanguage == Language::Chinese; });
    // The engine raises the event after building a scene, so this also covers the scene this
    // manager came with.
    engine().sceneLoaded.Subscribe(*this, [this](const Scene&) { ChangLanguge(engine()); });
}

}  // namespace vm
