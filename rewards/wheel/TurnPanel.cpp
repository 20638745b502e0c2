// The wheel's spins, prizes, notices and the five-spin video run.
#include "rewards/wheel/TurnPanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/Weak.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "shell/menu/MainPanel.h"
#include "shell/menu/MenuButtons.h"
#include "shell/progress/BrawnManager.h"
#include "shell/ui/TipsPanel.h"
#include "shell/ui/UIManager.h"

#include <string>
#include <utility>

namespace vm {

namespace {

// Spins the wheel for coins or for a watched video and pays what it lands on. PlayDraw picks the
// segment and starts the turn, OnTurnFinished grants the prize and shows a notice, and confirming
// that notice calls OnNoticeConfirmed, which frees the buttons. Drawflag links these steps: it is
// false while the wheel turns and is raised on confirmation, which is what PlayFiveDraw waits for
// before its next spin.
constexpr int kMinTurns = 4;
constexpr int kMaxTurns = 5;

}  // namespace

void TurnPanel::Describe(TypeBuilder<TurnPanel>& t) {
    t.field("turnTable", &TurnPanel::turnTable)
        .field("adDrawBtn", &TurnPanel::adDrawBtn)
        .field("coinDrawBtn", &TurnPanel::coinDrawBtn)
        .field("closeBtn", &TurnPanel::closeBtn)
        .field("price", &TurnPanel::price)
        .field("drawPrice", &TurnPanel::drawPrice)
        .field("dwId", &TurnPanel::dwId)
        .field("Drawflag", &TurnPanel::Drawflag)
        .field("isFiveDraw", &TurnPanel::isFiveDraw)
        .field("spins", &TurnPanel::spins)
        .field("confirmed", &TurnPanel::confirmed)
        .op("PlayTurn", &TurnPanel::PlayTurn)
        .op("AdPlayTurn", &TurnPanel::AdPlayTurn)
        .op("PlayDraw", &TurnPanel::PlayDraw)
        .op("ClearTween", &TurnPanel::ClearTween);
}

TurnPanel::Prize TurnPanel::PrizeOf(int id) {
    if (id < 1 || id > kSegments) return {};
    // Odd segments hold 100, 200, 300, 400 coins; even ones 1 to 4 brawns.
    const int rank = (id + 1) / 2;
    if (id % 2 == 1) return {TipsPanel::kCoins, 100 * rank};
    return {TipsPanel::kBrawns, rank};
}

void TurnPanel::Init() {
    if (price) price->text = "X" + std::to_string(drawPrice);
    WireMenuButton(*this, adDrawBtn, "adDrawBtn", Weak(this, [](TurnPanel& self) {
        self.AdPlayTurn();
        PlayButtonSound();
    }));
    WireMenuButton(*this, coinDrawBtn, "coinDrawBtn", Weak(this, [](TurnPanel& self) {
        self.PlayTurn();
        PlayButtonSound();
    }));
    WireMenuButton(*this, closeBtn, "closeBtn", Weak(this, [](TurnPanel& self) {
        UIManager::Of(self.engine()).HidePanel<TurnPanel>();
        PlayButtonSound();
    }));
}

void TurnPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdInGame();
}

void TurnPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdHome();
}

void TurnPanel::PlayTurn() {
    BrawnManager& progress = BrawnManager::Of(engine());
    // Holding exactly the price is enough. With less, nothing is deducted and no spin starts.
    if (progress.Coins() < drawPrice) {
        OpenMenuPanel(engine(), "GetCoinsPanel", "TurnPanel");
        return;
    }
    progress.DelCoins(drawPrice);
    // The menu shows the deduction at once, while the prize appears in its counters only after the
    // notice is confirmed.
    if (MainPanel* menu = UIManager::Of(engine()).GetPanel<MainPanel>()) menu->ChangeCoins();
    PlayDraw();
}

void TurnPanel::AdPlayTurn() {
    AdShow::rewardedVideo(VideoPurpose::Draws, Weak(this, [](TurnPanel& self, bool watched) {
                              if (!watched) {
                                  AdShow::AdAlert("抽奖失败!", "Lottery failed!");
                                  return;
                              }
                              // Set before the routine starts, because OnNoticeConfirmed reads it
                              // to decide whether Drawflag stays raised.
                              self.isFiveDraw = true;
                              self.StartCoroutine(self.PlayFiveDraw());
                          }));
}

void TurnPanel::SetButtons(bool adDraw, bool coinDraw, bool close) {
    if (adDrawBtn) adDrawBtn->interactable = adDraw;
    if (coinDrawBtn) coinDrawBtn->interactable = coinDraw;
    if (closeBtn) closeBtn->interactable = close;
}

void TurnPanel::PlayDraw() {
    // With Drawflag false this disables all three buttons, the close button included, until
    // OnNoticeConfirmed enables them.
    SetButtons(Drawflag, Drawflag, Drawflag);
    // A running spin must stop before dwId is redrawn: OnTurnFinished pays whatever dwId holds, so
    // the old spin would pay the new prize as well.
    ClearTween();
    Random& random = engine().random();
    const int turns = random.Range(kMinTurns, kMaxTurns + 1);
    dwId = random.Range(1, kLastWinning + 1);
    ++spins;
    if (!turnTable) {
        // Without a wheel there is nothing to watch: the prize is granted at once.
        log().Warning("TurnPanel: no turnTable in the template, the prize is granted without a spin");
        OnTurnFinished();
        return;
    }
    Transform& wheel = turnTable->transform();
    const float z = wheel.localEulerAngles().z;
    // Turning by minus this amount ends at the resting angle whatever the starting angle. From z =
    // 90 with 4 turns and segment 2, resting at 45, the amount is 5 * 360 - 45 + 90 = 1845, and 90
    // - 1845 = -1755, which is 45 plus whole turns.
    const float amount = static_cast<float>(turns + 1) * 360.0f - RestingAngle(dwId) + z;
    Tweens& tweens = Tweens::Of(engine());
    auto& turn = DOLocalRotate(wheel, {0.0f, 0.0f, -amount}, kSpinSeconds, RotateMode::LocalAxisAdd);
    turn.SetEase(Ease::InOutCubic);
    Sequence& spin = tweens.NewSequence();
    spin.Append(turn)
        .SetTarget(wheel)
        .OnUpdate(Weak(this, [](TurnPanel& self) { self.OnTurnUpdate(); }))
        .OnComplete(Weak(this, [](TurnPanel& self) { self.OnTurnFinished(); }));
    // Kept so that ClearTween can stop the spin.
    sequence = spin;
}

void TurnPanel::ClearTween() {
    // Killed without completing: a spin cut short grants nothing.
    if (sequence) sequence.Kill(false);
    sequence = {};
}

// Runs as the spin updates and holds the flag down, so the five-spin routine cannot move on while
// the wheel is turning.
void TurnPanel::OnTurnUpdate() { Drawflag = false; }

void TurnPanel::OnTurnFinished() {
    sequence = {};
    log().Debug("奖牌ID:" + std::to_string(dwId));
    const Prize prize = PrizeOf(dwId);
    BrawnManager& progress = BrawnManager::Of(engine());
    // Granted before the notice is shown, so the prize does not depend on the player confirming
    // it.
    if (prize.kind == TipsPanel::kCoins) progress.AddCoins(prize.amount);
    if (prize.kind == TipsPanel::kBrawns) progress.AddBrawns(prize.amount);
    TipsPanel* tips = UIManager::Of(engine()).ShowPanel<TipsPanel>();
    if (!tips) {
        // The prize is granted; without a notice to confirm, the wheel is freed here.
        log().Warning("TurnPanel: no TipsPanel to show the prize; the wheel is released at once");
        OnNoticeConfirmed();
        return;
    }
    tips->UpdateContext(prize.kind, prize.amount, [self = Ref<TurnPanel>(this), engine = &engine()] {
        // The panel may be gone by the time the notice is confirmed; the menu counters are then
        // refreshed without it.
        if (TurnPanel* alive = self.get())
            alive->OnNoticeConfirmed();
        else
            MainPanel::RefreshCounters(*engine);
    });
}

void TurnPanel::OnNoticeConfirmed() {
    ++confirmed;
    Drawflag = true;
    SetButtons(true, Drawflag, Drawflag);
    // In a five-spin run the flag must stay raised to end the routine's wait. After a single spin
    // it drops again, so the next PlayDraw disables the buttons.
    if (!isFiveDraw) Drawflag = false;
    MainPanel::RefreshCounters(engine());
}

Coroutine TurnPanel::PlayFiveDraw() {
    for (int count = kFiveDraws; count > 0; --count) {
        // Lowered before PlayDraw, not after: without a wheel or a notice, PlayDraw raises the
        // flag before it returns, and clearing it then would leave the wait below without an end.
        Drawflag = false;
        PlayDraw();
        // The scheduler stops the routine with the panel, so the wait never outlives it.
        co_await WaitUntil([this] { return Drawflag; });
    }
    log().Debug("结束抽奖");
    // The last confirmation left the flag raised; lowering it lets the next PlayDraw disable the
    // buttons.
    Drawflag = false;
}

}  // namespace vm
