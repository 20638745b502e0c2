// The coin-only random-props panel's taps, decay and video.
#include "rewards/luckybag/GunFDPanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Random.h"
#include "platform/core/Weak.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "rewards/luckybag/JOperateFunction.h"
#include "rewards/luckybag/LuckyBag.h"
#include "shell/menu/MenuButtons.h"
#include "shell/ui/UIManager.h"

#include <utility>

namespace vm {

// Runs the coin-only event: taps raise btnNum, a coroutine lowers it, and both redraw the two
// bars. Reaching Threshold() asks for the video and closes the panel at once, and the coins are
// granted later if the video was watched. ShowPanel stops the game's time and HidePanel starts it
// again.
void GunFDPanel::Describe(TypeBuilder<GunFDPanel>& t) {
    t.field("openBtn", &GunFDPanel::openBtn)
        .field("gunSlider", &GunFDPanel::gunSlider)
        .field("fdSlider", &GunFDPanel::fdSlider)
        .field("btnNum", &GunFDPanel::btnNum)
        .field("btnMax", &GunFDPanel::btnMax)
        .op("onBtn", &GunFDPanel::onBtn)
        .op("onDele", &GunFDPanel::onDele)
        .op("GetReward", &GunFDPanel::GetReward);
}

void GunFDPanel::Init() {
    btnMax = engine().random().Range(kMinTaps, kMaxTaps + 1);
    // The coroutine holds references to btnNum and btnMax, so taps and the reset in onBtn reach
    // the running loop. Its limit is btnMax, not Threshold().
    StartCoroutine(
        luckybag::DecayTaps(btnNum, btnMax, Weak(this, [](GunFDPanel& self) { self.ShowProgress(); })));
    WireMenuButton(*this, openBtn, "openBtn", Weak(this, [](GunFDPanel& self) { self.onBtn(); }));
}

void GunFDPanel::ShowPanel() {
    BasePanel::ShowPanel();
    engine().time().timeScale = 0;
}

void GunFDPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    luckybag::EndEvent(engine(), "FD");
}

void GunFDPanel::ShowProgress() {
    // Progress is measured against btnMax although half of it is enough: with btnMax 8 the video
    // comes with the bars at 0.5 or a little above.
    const float value = btnMax > 0 ? btnNum / static_cast<float>(btnMax) : 0.0f;
    if (Slider* bar = gunSlider.get()) bar->SetValue(value);
    if (Slider* bar = fdSlider.get()) bar->SetValue(value);
}

void GunFDPanel::onBtn() {
    // A tap as the panel fades out would ask for a second video and pay a second prize.
    if (IsClosing()) return;
    luckybag::CountTap(btnNum);
    ShowProgress();
    // Threshold() rounds down, so a btnMax of 7 asks for 3. If decay has left 2.9 after a tap, one
    // more tap is needed.
    if (btnNum < static_cast<float>(Threshold())) return;
    btnNum = 0;
    log().Debug(luckybag::kVideoMessage);
    AdShow::rewardedVideo(
        JOperate::RP,
        [engine = &engine()](bool watched) {
            if (!watched) {
                // Nothing else is left to undo: closing the panel has already set the time scale
                // back to 1.
                engine->log().Debug("没看完视频");
                return;
            }
            engine->log().Debug("获得道具");
            luckybag::GrantPrize(*engine, luckybag::DrawCoinPrize(engine->random()), kTypeName, true);
        },
        false);
    onDele();
}

void GunFDPanel::onDele() { UIManager::Of(engine()).HidePanel<GunFDPanel>(); }

void GunFDPanel::GetReward() {
    luckybag::GrantPrize(engine(), luckybag::DrawCoinPrize(engine().random()), kTypeName, true);
}

}  // namespace vm
