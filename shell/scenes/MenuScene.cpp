#include "shell/scenes/MenuScene.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "shell/ui/UIManager.h"

namespace vm {

void MenuScene::Describe(TypeBuilder<MenuScene>& t) { t.op("ShowAd", &MenuScene::ShowAd); }

void MenuScene::Start() {
    engine().time().timeScale = 1;
    UIManager::Of(engine()).ShowPanel("MainPanel");
    Invoke("ShowAd", kShowAdDelay);
    // The worn cosmetics on the menu cat arrive with the wardrobe.
}

void MenuScene::ShowAd() { ClientIdeSystem::Control(ClientIde::ReqOperate, kOperateIndex); }

}  // namespace vm
