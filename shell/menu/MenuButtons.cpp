// The menu panels' button wiring, button sound and panel opening.
#include "shell/menu/MenuButtons.h"

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "shell/sound/BKMusic.h"
#include "shell/ui/UIManager.h"

#include <utility>

namespace vm {

void WireMenuButton(const Component& owner, const Ref<Button>& button, const char* field,
                    std::function<void()> action) {
    Button* b = button.get();
    if (!b) {
        owner.log().Warning(owner.Type().name + ": no " + field + " in the template, that button is missing");
        return;
    }
    b->onClick.AddListener(std::move(action));
}

void PlayButtonSound() {
    if (BKMusic* music = BKMusic::Instance()) music->PlaySound("Sounds/Button");
}

bool OpenMenuPanel(Engine& engine, const std::string& type, const std::string& from) {
    // Checked here rather than left to the registry so that a feature still to come costs exactly
    // one plain line and nothing else (no sound, no half-built panel).
    if (!engine.content().HasResource(UIManager::kTemplateFolder + type)) {
        engine.log().Debug(from + ": " + type + " is not in this build yet; nothing opens");
        return false;
    }
    return UIManager::Of(engine).ShowPanel(type) != nullptr;
}

}  // namespace vm
