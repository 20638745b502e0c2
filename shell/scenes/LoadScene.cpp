#include "shell/scenes/LoadScene.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "shell/progress/BrawnManager.h"
#include "shell/scenes/LoadPanel.h"
#include "shell/ui/UIManager.h"

#include <string>

namespace vm {

void LoadScene::Describe(TypeBuilder<LoadScene>&) {}

void LoadScene::ShowLoading(Engine& engine, std::function<void()> action) {
    engine.time().timeScale = 1;
    UIManager& ui = UIManager::Of(engine);
    // A level's panels are already closing: the registry closes them as the level is left.
    for (const char* type : kLeftPanels)
        if (const BasePanel* panel = ui.Find(type); panel && !panel->IsClosing()) ui.HidePanel(type);
    // A loading panel still registered is the previous screen fading out (a scene left within
    // half a second of arriving); showing it stops that fade-out and GoMain runs its bar again.
    ui.ShowPanel<LoadPanel>();
    if (LoadPanel* panel = ui.GetPanel<LoadPanel>())
        panel->GoMain(std::move(action));
    else
        engine.log().Error("LoadScene: no LoadPanel to load with; staying in " + engine.activeScene().name);
}

void LoadScene::Start() {
    // The level is read when the bar is full, as the loading panel runs the action.
    ShowLoading(engine(), [&game = engine()] {
        game.LoadScene("Level" + std::to_string(BrawnManager::Instance().tempLevelId));
    });
}

}  // namespace vm
