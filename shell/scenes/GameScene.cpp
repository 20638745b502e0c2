/*
 * Sets up a level in two steps: Awake opens the HUD, then Start restores normal time speed, looks
 * up the joystick object, fills the opening message and schedules ShowAd by name.
 */
#include "shell/scenes/GameScene.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeSystem.h"
#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Text.h"
#include "shell/ui/MsgPanel.h"
#include "shell/ui/UIManager.h"

namespace vm {

void GameScene::Describe(TypeBuilder<GameScene>& t) {
    t.field("speed", &GameScene::speed).field("playerObj", &GameScene::playerObj);
    // The name here matches the string that Start passes to Invoke, so the two must change
    // together.
    t.op("ShowAd", &GameScene::ShowAd);
}

void GameScene::Awake() { UIManager::Of(engine()).ShowPanel("GamePanel"); }

void GameScene::Start() {
    engine().time().timeScale = 1;
    moveBar = engine().FindWithTag(kMoveBarTag);
    // The joystick gets the level's cat controller once both exist.
    if (!moveBar) log().Debug("GameScene: no object tagged MoveBar in " + engine().activeScene().name);

    // A missing panel or message text costs only the message; ShowAd is scheduled in either case.
    if (MsgPanel* msg = UIManager::Of(engine()).ShowPanel<MsgPanel>()) {
        if (msg->message)
            msg->message->text = AdShow::AdFanYi(kMessageChinese, kMessageEnglish);
        else
            log().Warning("GameScene: MsgPanel has no message text; the opening message stays empty");
    }
    Invoke("ShowAd", kShowAdDelay);
}

void GameScene::ShowAd() { ClientIdeSystem::Control(ClientIde::ReqOperate, kOperateIndex); }

}  // namespace vm
