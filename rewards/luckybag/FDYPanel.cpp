// The rain panel's pages, taps and video.
#include "rewards/luckybag/FDYPanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Weak.h"
#include "platform/ui/Button.h"
#include "rewards/luckybag/JOperateFunction.h"
#include "rewards/luckybag/LuckyBag.h"
#include "rewards/luckybag/RainAnime.h"
#include "shell/menu/MenuButtons.h"
#include "shell/sound/BKMusic.h"
#include "shell/ui/UIManager.h"

#include <string>
#include <utility>

namespace vm {

// Runs the rain event on two pages: the opening page's buttons lead through StartRain to the rain
// page, where each tapped bag reports to OnBtnClick. Enough taps ask for the video and close the
// panel, and the rain's countdown closes it through the same onDele. HidePanel then stops the rain
// and ends the event. Game time stands still from ShowPanel to HidePanel, so the rain has to run
// on real time.
void FDYPanel::Describe(TypeBuilder<FDYPanel>& t) {
    t.field("rainAnime", &FDYPanel::rainAnime)
        .field("fdItem", &FDYPanel::fdItem)
        .field("closeBtn", &FDYPanel::closeBtn)
        .field("openBtn", &FDYPanel::openBtn)
        .field("formBtn", &FDYPanel::formBtn)
        .field("OpenForm", &FDYPanel::OpenForm)
        .field("FDYForm", &FDYPanel::FDYForm)
        .field("btnNum", &FDYPanel::btnNum)
        .field("btnMax", &FDYPanel::btnMax)
        .field("closeBtnTime", &FDYPanel::closeBtnTime)
        .op("OnBtnClick", &FDYPanel::OnBtnClick)
        .op("onDele", &FDYPanel::onDele)
        .op("GetReward", &FDYPanel::GetReward);
}

void FDYPanel::Init() {
    btnMax = engine().random().Range(kMinTaps, kMaxTaps + 1);
    StartCoroutine(luckybag::ShowCloseButtonLater(closeBtn, closeBtnTime, fadeTime));
    if (GameObject* page = OpenForm.get()) page->SetActive(true);
    // The rain page must stay inactive until StartRain; its RainAnime would otherwise drop bags
    // and count down behind the opening page.
    if (GameObject* page = FDYForm.get()) page->SetActive(false);
    WireMenuButton(*this, closeBtn, "closeBtn", Weak(this, [](FDYPanel& self) {
        self.onDele();
        PlayButtonSound();
    }));
    WireMenuButton(*this, openBtn, "openBtn", Weak(this, [](FDYPanel& self) { self.StartRain(); }));
    WireMenuButton(*this, formBtn, "formBtn", Weak(this, [](FDYPanel& self) { self.StartRain(); }));
}

void FDYPanel::StartRain() {
    if (GameObject* page = OpenForm.get()) page->SetActive(false);
    // Showing the rain page starts its rain component.
    if (GameObject* page = FDYForm.get()) page->SetActive(true);
    PlayButtonSound();
}

void FDYPanel::ShowPanel() {
    BasePanel::ShowPanel();
    luckybag::PlayLook(*this, fdItem.get());
    engine().time().timeScale = 0;
}

void FDYPanel::HidePanel(std::function<void()> cellBack) {
    // The rain's buttons sit on the canvas and would go on falling (and be tapped) while the
    // panel fades out.
    if (RainAnime* rain = rainAnime.get()) rain->StopRain();
    BasePanel::HidePanel(std::move(cellBack));
    luckybag::EndEvent(engine(), "FDY");
}

void FDYPanel::OnBtnClick() {
    // A fading panel can still be found by a bag's listener, and btnNum starts again from 0 below,
    // so late taps could otherwise reach the threshold a second time.
    if (IsClosing()) return;
    ++btnNum;
    AdShow::AdVibShort();
    if (BKMusic* music = BKMusic::Instance()) music->PlaySound("Sounds/FDBtn");
    log().Debug("福袋雨:" + std::to_string(btnNum));
    // Taps do not decay here, unlike in FDPanel: with btnMax 3 the third tap always goes on to the
    // video.
    if (btnNum < btnMax) return;
    btnNum = 0;
    log().Debug(luckybag::kVideoMessage);
    AdShow::rewardedVideo(
        JOperate::LBR,
        [engine = &engine()](bool watched) {
            if (!watched) return;
            engine->log().Debug("获得道具");
            // The callback holds the engine and not the panel, which onDele closes without waiting
            // for the answer. With no panel type given, GrantPrize skips its own closing step.
            luckybag::GrantPrize(*engine, luckybag::DrawBagPrize(engine->random()), {}, false);
        },
        false);
    onDele();
}

void FDYPanel::onDele() {
    // This removes the bags but leaves the rain's coroutines running; those end with StopRain in
    // HidePanel.
    if (RainAnime* rain = rainAnime.get()) rain->ClearBtn();
    UIManager::Of(engine()).HidePanel<FDYPanel>();
}

void FDYPanel::GetReward() {
    luckybag::GrantPrize(engine(), luckybag::DrawBagPrize(engine().random()), {}, false);
}

}  // namespace vm
