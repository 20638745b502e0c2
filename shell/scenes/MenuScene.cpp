/*
 * Brings up the menu and dresses its cat. Start opens MainPanel, runs InitCatData and schedules
 * ShowAd by name. Each of the four cosmetic methods reads its own key from the store and passes
 * the number to the shared cosmetics helpers, so calling one again after the stored number changes
 * is enough to update the cat.
 */
#include "shell/scenes/MenuScene.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/render/MeshRenderer.h"
#include "shell/scenes/CosmeticSelection.h"
#include "shell/ui/UIManager.h"

namespace vm {

void MenuScene::Describe(TypeBuilder<MenuScene>& t) {
    // The store keys are fields too, so content can replace them. A key that the store lacks reads
    // as 0, which picks the first entry.
    t.field("SaveCurrentSkinName", &MenuScene::SaveCurrentSkinName)
        .field("SaveCurrentHatName", &MenuScene::SaveCurrentHatName)
        .field("SaveCurrentGlassesName", &MenuScene::SaveCurrentGlassesName)
        .field("SaveCurrentWearName", &MenuScene::SaveCurrentWearName)
        .field("skins", &MenuScene::skins)
        .field("hats", &MenuScene::hats)
        .field("glasss", &MenuScene::glasss)
        .field("wears", &MenuScene::wears)
        .field("skinMesh", &MenuScene::skinMesh);
    // ShowAd must keep this name, as Start passes it to Invoke.
    t.op("ShowAd", &MenuScene::ShowAd)
        .op("ShowSkin", &MenuScene::ShowSkin)
        .op("ShowHat", &MenuScene::ShowHat)
        .op("ShowGlasss", &MenuScene::ShowGlasss)
        .op("ShowWear", &MenuScene::ShowWear)
        .op("InitCatData", &MenuScene::InitCatData);
}

void MenuScene::Start() {
    engine().time().timeScale = 1;
    UIManager::Of(engine()).ShowPanel("MainPanel");
    InitCatData();
    Invoke("ShowAd", kShowAdDelay);
}

void MenuScene::ShowSkin() {
    cosmetics::WearSkin(skinMesh.get(), skins, cosmetics::Selection(engine().store(), SaveCurrentSkinName),
                        log());
}

// Hiding comes first because ShowEntry only activates: going from hat 1 to hat 2 without it would
// leave both on the cat.
void MenuScene::ShowHat() {
    cosmetics::HideAll(hats);
    cosmetics::ShowEntry(hats, cosmetics::Selection(engine().store(), SaveCurrentHatName), "hat", log());
}

void MenuScene::ShowGlasss() {
    cosmetics::HideAll(glasss);
    cosmetics::ShowEntry(glasss, cosmetics::Selection(engine().store(), SaveCurrentGlassesName), "glasses",
                         log());
}

void MenuScene::ShowWear() {
    cosmetics::HideAll(wears);
    cosmetics::ShowEntry(wears, cosmetics::Selection(engine().store(), SaveCurrentWearName), "wear", log());
}

// The four kinds are independent, each with its own key and list, so a missing entry in one does
// not stop the others from being shown.
void MenuScene::InitCatData() {
    ShowSkin();
    ShowHat();
    ShowGlasss();
    ShowWear();
}

void MenuScene::ShowAd() { ClientIdeSystem::Control(ClientIde::ReqOperate, kOperateIndex); }

}  // namespace vm
