// The random-props panel's looks, taps, decay and video.
#include "rewards/luckybag/FDPanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Weak.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "rewards/luckybag/JOperateFunction.h"
#include "rewards/luckybag/LuckyBag.h"
#include "shell/menu/MenuButtons.h"
#include "shell/ui/UIManager.h"

#include <utility>

namespace vm {

namespace {

// Runs the random-props event: quick taps fill a bar, and a full bar asks for a rewarded video and
// closes the panel. Init draws the number of taps and starts the decay, while ShowPanel picks one
// look with its texts and stops the game's time. onBtn and the decay coroutine both work on btnNum
// and redraw the bar through ShowProgress. HidePanel lets time run again, whether the close button
// or a full bar led there; the prize follows separately, once the video's answer comes.
struct LookTexts {
    const char* contextCh;
    const char* contextEn;
    const char* buttonCh;
    const char* buttonEn;
};
// Rows run parallel to FdTypeObj, since fdIndex picks both the look and its texts. A new look
// needs a higher kLooks, a row here and an entry in the template; a row left out would hold null
// pointers.
constexpr LookTexts kLookTexts[FDPanel::kLooks] = {
    {"连续点击助力打开福袋!", "Quick click to help open the lucky bag!", "打开福袋", "OPEN"},
    {"连续点击助力打开礼盒!", "Quickly click to help open the treasure chest!", "打开礼盒", "OPEN"},
    {"连续点击给气球充气领取道具!", "Quickly inflate the balloon to get items!", "充 气", "OPEN"},
    {"连续点击摇一摇抽取神秘道具!", "Quickly click to get items!", "摇一摇", "OPEN"},
};

}  // namespace

void FDPanel::Describe(TypeBuilder<FDPanel>& t) {
    t.field("FdTypeObj", &FDPanel::FdTypeObj)
        .field("closeBtn", &FDPanel::closeBtn)
        .field("openBtn", &FDPanel::openBtn)
        .field("fdBtnText", &FDPanel::fdBtnText)
        .field("fdContext", &FDPanel::fdContext)
        .field("fdSlider", &FDPanel::fdSlider)
        .field("btnNum", &FDPanel::btnNum)
        .field("btnMax", &FDPanel::btnMax)
        .field("closeBtnTime", &FDPanel::closeBtnTime)
        .field("fdIndex", &FDPanel::fdIndex)
        .op("onBtn", &FDPanel::onBtn)
        .op("onDele", &FDPanel::onDele)
        .op("GetReward", &FDPanel::GetReward);
}

void FDPanel::Init() {
    // Range leaves out its upper end, hence the + 1: Range(3, 8) gives 3 to 7 taps.
    btnMax = engine().random().Range(kMinTaps, kMaxTaps + 1);
    StartCoroutine(luckybag::ShowCloseButtonLater(closeBtn, closeBtnTime, fadeTime));
    StartCoroutine(
        luckybag::DecayTaps(btnNum, btnMax, Weak(this, [](FDPanel& self) { self.ShowProgress(); })));
    WireMenuButton(*this, closeBtn, "closeBtn", Weak(this, [](FDPanel& self) {
        self.onDele();
        PlayButtonSound();
    }));
    WireMenuButton(*this, openBtn, "openBtn", Weak(this, [](FDPanel& self) { self.onBtn(); }));
}

void FDPanel::ShowPanel() {
    BasePanel::ShowPanel();
    for (const Ref<GameObject>& look : FdTypeObj)
        if (GameObject* o = look.get()) o->SetActive(false);
    fdIndex = engine().random().Range(0, kLooks);
    // kLooks is fixed in code while the list's length is not, so with three looks an index of 3
    // logs a warning; the texts below still apply, as kLookTexts has a row for it.
    if (static_cast<std::size_t>(fdIndex) < FdTypeObj.size())
        luckybag::PlayLook(*this, FdTypeObj[static_cast<std::size_t>(fdIndex)].get());
    else
        log().Warning("FDPanel: the template has " + std::to_string(FdTypeObj.size()) + " looks; look " +
                      std::to_string(fdIndex) + " is missing");
    const LookTexts& texts = kLookTexts[fdIndex];
    if (Text* context = fdContext.get()) context->text = AdShow::AdFanYi(texts.contextCh, texts.contextEn);
    if (Text* caption = fdBtnText.get()) caption->text = AdShow::AdFanYi(texts.buttonCh, texts.buttonEn);
    engine().time().timeScale = 0;
}

void FDPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    luckybag::EndEvent(engine(), "FD");
}

void FDPanel::ShowProgress() {
    // The check keeps a btnMax of 0 from dividing; 3.5 of 7 taps shows as 0.5.
    if (Slider* bar = fdSlider.get()) bar->SetValue(btnMax > 0 ? btnNum / static_cast<float>(btnMax) : 0.0f);
}

void FDPanel::onBtn() {
    // A tap as the panel fades out would ask for a second video and pay a second prize.
    if (IsClosing()) return;
    luckybag::CountTap(btnNum);
    ShowProgress();
    // Decay makes slow tapping cost extra taps: with btnMax 3 and one decay step after each tap,
    // the third tap reaches 2.8 and the fourth 3.7.
    if (btnNum < static_cast<float>(btnMax)) return;
    if (Slider* bar = fdSlider.get()) bar->SetValue(1.0f);
    btnNum = 0;
    log().Debug(luckybag::kVideoMessage);
    // The panel is gone by the time the answer comes: the grant holds on to the engine only.
    AdShow::rewardedVideo(
        JOperate::RP,
        [engine = &engine()](bool watched) {
            if (!watched) return;
            engine->log().Debug("获得道具");
            luckybag::GrantPrize(*engine, luckybag::DrawBagPrize(engine->random()), kTypeName, false);
        },
        false);
    onDele();
}

void FDPanel::onDele() { UIManager::Of(engine()).HidePanel<FDPanel>(); }

void FDPanel::GetReward() {
    luckybag::GrantPrize(engine(), luckybag::DrawBagPrize(engine().random()), kTypeName, false);
}

}  // namespace vm
