// The lucky-bag panels' shared animation, close button, prizes and event end.
#include "rewards/luckybag/LuckyBag.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweener.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "shell/menu/MainPanel.h"
#include "shell/progress/BrawnManager.h"
#include "shell/sound/BKMusic.h"
#include "shell/ui/TipsPanel.h"
#include "shell/ui/UIManager.h"

#include <algorithm>
#include <string>

namespace vm::luckybag {

namespace {

// Holds the steps that the bag panels share, from the first animation to the prize. A panel starts
// the timed coroutines in Init, calls PlayLook as it shows its bag, CountTap on a tap and EndEvent
// as it hides. GrantPrize stands apart from that order, since the video may be answered after the
// panel has gone; it therefore works from the engine alone. Waits and tweens run on real time
// because the panels hold the time scale at 0.
constexpr Prize kBagPrizes[] = {{TipsPanel::kCoins, 100}, {TipsPanel::kBrawns, 1},  {TipsPanel::kCoins, 200},
                                {TipsPanel::kBrawns, 2},  {TipsPanel::kCoins, 300}, {TipsPanel::kBrawns, 3}};
constexpr int kCoinPrizes[] = {30, 50, 80, 100, 150, 180};

constexpr float kLookDelay = 0.1f;
constexpr float kPopSeconds = 0.3f;
constexpr float kSwaySeconds = 0.3f;
constexpr float kSwayDegrees = 20.0f;

}  // namespace

Prize DrawBagPrize(Random& random) {
    // Each row has the same chance, so repeating a row raises its odds, and a new row joins the
    // draw through std::size.
    return kBagPrizes[random.Range(0, static_cast<int>(std::size(kBagPrizes)))];
}

Prize DrawCoinPrize(Random& random) {
    return {TipsPanel::kCoins, kCoinPrizes[random.Range(0, static_cast<int>(std::size(kCoinPrizes)))]};
}

void GrantPrize(Engine& engine, Prize prize, std::string_view panelType, bool coinsOnly) {
    BrawnManager& progress = BrawnManager::Of(engine);
    // A kind other than kBrawns is paid as coins, so a new prize kind needs its own branch here.
    if (prize.kind == TipsPanel::kBrawns)
        progress.AddBrawns(prize.amount);
    else
        progress.AddCoins(prize.amount);
    // Saving comes before the notice, so it does not wait for the player to confirm.
    engine.store().Save();
    engine.time().timeScale = 1;
    UIManager& ui = UIManager::Of(engine);
    if (!panelType.empty()) ui.HidePanel(panelType);
    // The notice runs this after GrantPrize has returned, hence the copies of the engine pointer
    // and the flag. The menu is looked up only then, and in a scene without one nothing is
    // refreshed.
    auto refresh = [engine = &engine, coinsOnly] {
        if (MainPanel* menu = UIManager::Of(*engine).GetPanel<MainPanel>()) {
            if (!coinsOnly) menu->ChangeBrawn();
            menu->ChangeCoins();
        }
    };
    if (TipsPanel* tips = ui.ShowPanel<TipsPanel>())
        tips->UpdateContext(prize.kind, prize.amount, refresh);
    else
        refresh();
}

void PlayLook(Component& owner, GameObject* look) {
    if (!look) {
        owner.log().Warning(owner.Type().name + ": no look to show; the bag is not animated");
        return;
    }
    look->SetActive(true);
    Transform* picture = look->transform().GetChild(0);
    if (!picture) {
        owner.log().Warning(owner.Type().name + ": the look " + look->name +
                            " has no animated picture (child 0)");
        return;
    }
    // Scale and angle are reset before the delay, so the picture is not seen at full size first
    // and the sway starts from 0 degrees.
    picture->localScale = glm::vec3(0.0f);
    picture->SetLocalEulerAngles(glm::vec3(0.0f));
    Sequence& pop = Tweens::Of(owner.engine()).NewSequence();
    pop.Append(DOScale(*picture, 1.0f, kPopSeconds).SetEase(Ease::InOutBack))
        .SetDelay(kLookDelay)
        .SetUpdate(true)
        .SetTarget(*picture)
        .OnComplete([handle = Ref<GameObject>(&picture->gameObject())] {
            GameObject* alive = handle.get();
            if (!alive) return;
            // Yoyo swings from 0 to 20 degrees and back, 0.3 s each way.
            DOLocalRotate(alive->transform(), {0.0f, 0.0f, kSwayDegrees}, kSwaySeconds)
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Yoyo)
                .SetUpdate(true);
        });
}

Coroutine DecayTaps(float& taps, const int& max, std::function<void()> show) {
    while (taps < static_cast<float>(max)) {
        co_await WaitForSecondsRealtime(kTapSeconds);
        // Ten steps of 0.1 cost one tap per second; a remainder of 0.05 becomes 0, not -0.05.
        taps = std::max(0.0f, taps - kDecayPerStep);
        show();
    }
}

void CountTap(float& taps) {
    taps += 1;
    AdShow::AdVibShort();
    if (BKMusic* music = BKMusic::Instance()) music->PlaySound("Sounds/FDBtn");
}

Coroutine ShowCloseButtonLater(Ref<Button> closeBtn, int seconds, float fadeSeconds) {
    if (Button* b = closeBtn.get()) {
        b->gameObject().SetActive(true);
        b->transform().localScale = glm::vec3(0.0f);
    }
    co_await WaitForSecondsRealtime(seconds);
    // The button is fetched again, as it may have been destroyed during the wait.
    if (Button* b = closeBtn.get())
        DOScale(b->transform(), 1.0f, fadeSeconds).SetEase(Ease::OutBounce).SetUpdate(true);
}

void EndEvent(Engine& engine, std::string_view tag) {
    for (GameObject* copy : engine.FindGameObjectsWithTag(tag)) engine.Destroy(*copy);
    engine.time().timeScale = 1;
}

}  // namespace vm::luckybag
