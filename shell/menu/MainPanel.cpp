// The main menu: first start, labels, the regeneration tick, the background picture and the
// buttons that lead to every feature panel.
#include "shell/menu/MainPanel.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeSystem.h"
#include "bridge/ads/AdShow.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Widgets.h"
#include "shell/menu/MenuButtons.h"
#include "shell/progress/BrawnManager.h"
#include "shell/ui/UIManager.h"

#include <string>
#include <utility>

namespace vm {

namespace {

// An unset field is skipped without a log line here; WireMenuButton already reports the same
// missing button during Init.
void SetShown(const Ref<Button>& button, bool shown) {
    if (Button* b = button.get()) b->gameObject().SetActive(shown);
}

}  // namespace

void MainPanel::Describe(TypeBuilder<MainPanel>& t) {
    t.field("coins", &MainPanel::coins)
        .field("brawns", &MainPanel::brawns)
        .field("brawnsTime", &MainPanel::brawnsTime)
        .field("playBtn", &MainPanel::playBtn)
        .field("privacyBtn", &MainPanel::privacyBtn)
        .field("moveBtn", &MainPanel::moveBtn)
        .field("settingBtn", &MainPanel::settingBtn)
        .field("coinsBtn", &MainPanel::coinsBtn)
        .field("brawnBtn", &MainPanel::brawnBtn)
        .field("signBtn", &MainPanel::signBtn)
        .field("shopBtn", &MainPanel::shopBtn)
        .field("turnBtn", &MainPanel::turnBtn)
        .field("packBtn", &MainPanel::packBtn)
        .field("girdBtn", &MainPanel::girdBtn)
        .field("multiplayerBtn", &MainPanel::multiplayerBtn)
        .field("debugBtn", &MainPanel::debugBtn)
        .field("bgImg", &MainPanel::bgImg);
    t.op("ChangeCoins", &MainPanel::ChangeCoins)
        .op("ChangeBrawn", &MainPanel::ChangeBrawn)
        .op("GetBrawn", &MainPanel::GetBrawn);
}

void MainPanel::Init() {
    // Has to run before the labels are filled and before the first Update. On a fresh store it
    // writes 10 brawns and a stamp, so ChangeBrawn below shows "10/10" with the timer hidden, and
    // the first tick finds a stamp instead of logging that it is missing.
    BrawnManager::Instance().RunFirstStart();

    // The two channel-dependent buttons keep their template visibility until this callback runs.
    // Their click handlers are added below whatever the channel answers.
    ClientIdeSystem::Control(ClientIde::ChannelInfo, Weak(this, [](MainPanel& self, const ChannelObj& c) {
                                 SetShown(self.moveBtn, c.moreGames);
                                 SetShown(self.privacyBtn, c.ysclBtn);
                             }));

    WireOpener(playBtn, "playBtn", "LevelPanel");
    // This action and the one for moveBtn use nothing of the panel, so they need no Weak wrapper,
    // unlike the handlers that call back into self.
    WireMenuButton(*this, privacyBtn, "privacyBtn", [] {
        AdShow::AdYscl();
        PlayButtonSound();
    });
    WireMenuButton(*this, moveBtn, "moveBtn", [] {
        AdShow::AdMore();
        PlayButtonSound();
    });
    WireOpener(settingBtn, "settingBtn", "SettingPanel");
    WireOpener(coinsBtn, "coinsBtn", "GetCoinsPanel");
    WireOpener(brawnBtn, "brawnBtn", "BrawnPanel");
    WireOpener(signBtn, "signBtn", "SignPanel");
    WireOpener(shopBtn, "shopBtn", "ShopPanel");
    WireOpener(turnBtn, "turnBtn", "TurnPanel");
    WireOpener(packBtn, "packBtn", "PackPanel");
    WireOpener(girdBtn, "girdBtn", "GirdPanel");
    WireMenuButton(*this, multiplayerBtn, "multiplayerBtn",
                   Weak(this, [](MainPanel& self) { self.OpenLobby(); }));
    // debugBtn keeps no handler at all: not even the button sound.

    ChangeCoins();
    ChangeBrawn();
}

// The handler keeps its own copies of both names, since it runs long after this call. The sound
// depends on the result: if "GirdPanel" has no template, a click logs one line naming
// "MainPanel.girdBtn" and stays silent.
void MainPanel::WireOpener(const Ref<Button>& button, const char* field, const char* type) {
    WireMenuButton(*this, button, field,
                   Weak(this, [field = std::string(field), type = std::string(type)](MainPanel& self) {
                       if (OpenMenuPanel(self.engine(), type, "MainPanel." + field)) PlayButtonSound();
                   }));
}

void MainPanel::OpenLobby() {
    // A further click while the menu is already being left must not request the scene again.
    if (Leaving()) return;
    // Tested before anything changes, so that without the scene the menu stays visible and usable.
    if (!engine().content().HasScene(kLobbyScene)) {
        log().Warning(std::string("MainPanel: this build has no scene ") + kLobbyScene + "; the menu stays");
        return;
    }
    LeaveTo(kLobbyScene);
    PlayButtonSound();
    // The lobby draws with the immediate GUI, which the menu's canvas would cover.
    UIManager::Of(engine()).HidePanel(kTypeName);
}

void MainPanel::ShowPanel() {
    // BasePanel::ShowPanel is not called, because it would fade in. This override therefore has to
    // cancel a pending hide and activate the object itself.
    CancelHide();
    gameObject().SetActive(true);
    // Comes before the picture request, because ShowBackground fades from the alpha it finds.
    // Resetting afterwards could wipe a picture that had already been delivered.
    if (bgImg) bgImg->color = Color(0, 0, 0, 0);
    ClientIdeSystem::Control(ClientIde::Img, kPictureNumber,
                             Weak(this, [](MainPanel& self, const Picture& p) { self.ShowBackground(p); }));
    AdShow::AdHome();
}

void MainPanel::ShowBackground(const Picture& picture) {
    Image* image = bgImg.get();
    if (picture) {
        if (image) {
            // White leaves the picture's own colours untinted, and alpha 0 gives the fade below
            // its starting point. Only alpha is animated from there.
            image->color = Color(1, 1, 1, 0);
            image->sprite = picture;
        }
    } else {
        log().Debug("未获得主菜单页面图片");
    }
    if (!image) {
        log().Warning("MainPanel: no bgImg for the background picture");
        return;
    }
    // Without a picture the transparent black simply turns opaque: the background stays black.
    Tweens::Of(engine()).ToField(*image, image->color.a, 1.0f, kBackgroundFadeSeconds).SetEase(Ease::OutCirc);
}

void MainPanel::HidePanel(std::function<void()> cellBack) {
    gameObject().SetActive(false);
    BasePanel::HidePanel(std::move(cellBack));
}

void MainPanel::Update() { GetBrawn(); }

void MainPanel::ChangeCoins() {
    if (!coins) {
        log().Warning("MainPanel: no coins label");
        return;
    }
    coins->text = std::to_string(BrawnManager::Instance().Coins());
}

// Static, so a reward callback needs no pointer to the menu. Having no registered menu is a normal
// case and is not logged; Init fills the labels when a menu is created.
void MainPanel::RefreshCounters(Engine& engine) {
    if (MainPanel* menu = UIManager::Of(engine).GetPanel<MainPanel>()) {
        menu->ChangeBrawn();
        menu->ChangeCoins();
    }
}

// The two labels are handled independently, so a missing one does not stop the other. Rewards may
// exceed the maximum: 12 brawns read "12/10" and hide the timer, just as "10/10" does.
void MainPanel::ChangeBrawn() {
    BrawnManager& progress = BrawnManager::Instance();
    const int count = progress.Brawns();
    if (brawns)
        brawns->text = std::to_string(count) + "/" + std::to_string(progress.BrawnsMax);
    else
        log().Warning("MainPanel: no brawns label");
    if (brawnsTime) brawnsTime->gameObject().SetActive(count < progress.BrawnsMax);
}

// Elapsed time is measured from the stored stamp, so time spent away from the menu counts too.
// After 620 s the tick computes 620 / 300 = 2: 7 brawns become 9, but 9 stay 9 because 11 would
// pass the maximum. The stamp restarts in both cases.
void MainPanel::GetBrawn() {
    const RegenerationTick tick = BrawnManager::Instance().TickRegeneration();
    if (brawnsTime) brawnsTime->text = tick.timerText;
    timeSpan = tick.elapsed;
    // Set whenever an interval has passed, even if nothing was granted; on other frames the brawn
    // label is left alone.
    if (tick.refreshBrawns) ChangeBrawn();
}

}  // namespace vm
