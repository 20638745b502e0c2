/*
 * Runs a single-player level from its first frame. Awake opens the HUD, then Start links cat and
 * joystick, fills the opening message and schedules ShowAd. Update afterwards turns playerObj by
 * the stick. A missing cat, joystick or message text is logged and the rest of the level still
 * starts.
 */
#include "gameplay/scenes/GameScene.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeSystem.h"
#include "bridge/ads/AdShow.h"
#include "gameplay/cat/CatControl.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/input/Joystick.h"
#include "platform/ui/Text.h"
#include "shell/ui/MsgPanel.h"
#include "shell/ui/UIManager.h"

namespace vm {

void GameScene::Describe(TypeBuilder<GameScene>& t) {
    t.field("speed", &GameScene::speed)
        .field("playerObj", &GameScene::playerObj)
        .field("catControl", &GameScene::catControl);
    // Start passes this name to Invoke as a string, so both must change together.
    t.op("ShowAd", &GameScene::ShowAd);
}

void GameScene::Awake() { UIManager::Of(engine()).ShowPanel("GamePanel"); }

void GameScene::Start() {
    engine().time().timeScale = 1;
    if (!catControl) {
        catControl = engine().FindObjectOfType<CatControl>();
        if (catControl)
            log().Debug("GameScene: catControl not linked; using the cat found in the scene");
        else
            log().Warning("GameScene: no cat in " + engine().activeScene().name);
    }
    // Comes after the cat lookup, because the joystick is handed whatever catControl holds by
    // then, possibly null.
    GameObject* bar = engine().FindWithTag(kMoveBarTag);
    moveBar = bar ? bar->GetComponent<Joystick>() : nullptr;
    if (moveBar)
        moveBar->catControl = catControl.get();
    else
        log().Debug("GameScene: no joystick tagged MoveBar in " + engine().activeScene().name);

    if (MsgPanel* msg = UIManager::Of(engine()).ShowPanel<MsgPanel>()) {
        if (msg->message)
            msg->message->text = AdShow::AdFanYi(kMessageChinese, kMessageEnglish);
        else
            log().Warning("GameScene: MsgPanel has no message text; the opening message stays empty");
    }
    Invoke("ShowAd", kShowAdDelay);
}

void GameScene::Update() {
    if (!playerObj || !moveBar) return;
    // The cat's own step: turning keeps pace with its movement at any frame rate.
    const float degrees = moveBar->Horizontal() * speed * CatControl::StepOf(engine().time());
    // Half a stick at speed 30 gives 0.5 × 30 = 15 degrees per unit of the cat's step.
    playerObj->transform().Rotate(glm::vec3(0.0f, degrees, 0.0f));
}

void GameScene::ShowAd() { ClientIdeSystem::Control(ClientIde::ReqOperate, kOperateIndex); }

}  // namespace vm
