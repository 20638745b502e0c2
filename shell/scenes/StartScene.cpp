/*
 * Start sets normal time speed, starts the music and opens StartPanel, whose bar leads on to the
 * main menu. Without a BKMusic the splash still opens.
 */
#include "shell/scenes/StartScene.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "shell/scenes/StartPanel.h"
#include "shell/sound/BKMusic.h"
#include "shell/ui/UIManager.h"

namespace vm {

void StartScene::Describe(TypeBuilder<StartScene>&) {}

void StartScene::Start() {
    engine().time().timeScale = 1;
    if (BKMusic* music = BKMusic::Instance())
        music->PlayMusic(kMusic);
    else
        log().Warning("StartScene: no BKMusic in the game; the start scene stays silent");
    UIManager::Of(engine()).ShowPanel<StartPanel>();
}

}  // namespace vm
