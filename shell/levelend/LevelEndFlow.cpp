// The brawn gate of every new attempt and the level-end button wiring.
#include "shell/levelend/LevelEndFlow.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "shell/progress/BrawnManager.h"
#include "shell/sound/BKMusic.h"
#include "shell/ui/UIManager.h"

#include <utility>

namespace vm {

// Each successful call takes a brawn, so callers check Leaving() first and call this before
// LeaveTo. With 1 brawn the attempt starts and leaves 0; the next call is refused.
bool TakeBrawnForLevel(Engine& engine) {
    BrawnManager& progress = BrawnManager::Instance();
    const int brawns = progress.Brawns();
    if (brawns <= 0) {
        engine.log().Debug("Level end: no brawns left, the stamina panel opens instead");
        UIManager::Of(engine).ShowPanel("BrawnPanel");
        return false;
    }
    progress.SetBrawns(brawns - 1);
    return true;
}

void WireLevelEndButton(Engine& engine, const Ref<Button>& button, const std::string& panel,
                        const std::string& name, std::function<void()> action) {
    Button* b = button.get();
    if (!b) {
        engine.log().Warning(panel + ": no " + name + ", that choice cannot be made");
        return;
    }
    // The listener owns the action, and the music object is looked up at click time, so a click
    // works without one. The sound plays even when the action returned early.
    b->onClick.AddListener([action = std::move(action)] {
        action();
        if (BKMusic* music = BKMusic::Instance()) music->PlaySound("Sounds/Button");
    });
}

}  // namespace vm
