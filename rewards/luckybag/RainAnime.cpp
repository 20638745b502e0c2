// The rain's buttons, their fall and the countdown that ends the rain.
#include "rewards/luckybag/RainAnime.h"

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/Weak.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "rewards/luckybag/FDYPanel.h"
#include "shell/ui/UIManager.h"

#include <algorithm>
#include <string>

namespace vm {

// Drops tappable bags on the canvas until a countdown ends. Start launches two coroutines that
// share `time`: Countdown lowers it, and Rain creates bags while it is above 0. A bag goes when it
// is tapped, when its fall ends or when the rain is cleared, and `buttons` keeps handles to them
// for that clearing. Taps and the end of the countdown are passed to FDYPanel, which is looked up
// by type name and in turn calls ClearBtn and StopRain.
void RainAnime::Describe(TypeBuilder<RainAnime>& t) {
    t.field("downPostions", &RainAnime::downPostions)
        .field("italicPostions", &RainAnime::italicPostions)
        .field("timeText", &RainAnime::timeText)
        .field("minDownSpeed", &RainAnime::minDownSpeed)
        .field("maxDownSpeed", &RainAnime::maxDownSpeed)
        .field("createSpeed", &RainAnime::createSpeed)
        .field("time", &RainAnime::time)
        .field("index", &RainAnime::index)
        .field("DidLine", &RainAnime::DidLine)
        .field("DownType", &RainAnime::DownType)
        .field("buttons", &RainAnime::buttons)
        .field("created", &RainAnime::created)
        .op("InitBtn", &RainAnime::InitBtn)
        .op("ClearBtn", &RainAnime::ClearBtn);
}

void RainAnime::Start() {
    StartCoroutine(Rain(DownType));
    StartCoroutine(Countdown());
}

void RainAnime::OnDestroy() {
    // The buttons sit on the canvas, which outlives the panel.
    ClearBtn();
}

GameObject* RainAnime::InitBtn() {
    const std::vector<glm::vec3>& spawns = Spawns();
    // An empty list must be caught before `index` is used on it. Rain takes the null result as a
    // skipped bag and keeps its schedule.
    if (spawns.empty()) {
        log().Warning("RainAnime: no spawn points for the " + std::string(DownType ? "slanted" : "vertical") +
                      " rain; no button is created");
        return nullptr;
    }
    Transform* canvas = UIManager::Of(engine()).canvasTrans();
    GameObject* button = engine().content().Instantiate(kButtonTemplate, canvas);
    if (!button) {
        log().Warning("RainAnime: the rain button " + std::string(kButtonTemplate) + " is missing");
        return nullptr;
    }
    const float s = engine().random().Range(0.8f, 1.2f);
    button->transform().localScale = glm::vec3(s, s, 0.0f);
    // Rain raises `index` after each step, so bags use the spawn points in turn: with five points,
    // 4 is followed by 5, which wraps to 0. An out-of-range starting value is caught here too.
    if (index < 0 || index >= static_cast<int>(spawns.size())) index = 0;
    const glm::vec3 at = spawns[static_cast<std::size_t>(index)];
    button->transform().localPosition = at;
    if (Button* b = button->GetComponent<Button>()) {
        b->onClick.AddListener([engine = &engine(), handle = Ref<GameObject>(button)] {
            if (auto* panel = dynamic_cast<FDYPanel*>(UIManager::Of(*engine).Find(FDYPanel::kTypeName)))
                panel->OnBtnClick();
            // The tap that reaches the threshold closes the panel and clears the rain, this bag
            // included, so the handle is checked again before destroying.
            if (GameObject* alive = handle.get()) engine->Destroy(*alive);
        });
    } else {
        log().Warning("RainAnime: the rain button has no Button; it cannot be tapped");
    }
    // The end point lies DidLine to the left of and below the spawn point: from (100, 900) with
    // DidLine 1500 it is (-1400, -600). Rain must read it before the next InitBtn overwrites it;
    // the vertical fall uses only its y.
    DownLine = glm::vec3(at.x - DidLine, at.y - DidLine, 0.0f);
    buttons.emplace_back(button);
    ++created;
    return button;
}

void RainAnime::DieBtn(GameObject* button) {
    // Null is accepted because the landing callbacks pass a handle that may have died with a tap.
    if (button) engine().Destroy(*button);
}

void RainAnime::ClearBtn() {
    for (const Ref<GameObject>& ref : buttons)
        if (GameObject* b = ref.get()) engine().Destroy(*b);
    // Emptying the list lets the several closing paths call this one after another; a repeat finds
    // nothing to destroy.
    buttons.clear();
}

void RainAnime::StopRain() {
    // The coroutines stop first, so Rain cannot add a bag after the clearing.
    StopAllCoroutines();
    ClearBtn();
}

// The waits are kept on one schedule from the start: waits of a fixed length would each end a
// frame late, and 50 of them add up to most of a second (a shorter rain, fewer buttons).
Coroutine RainAnime::Rain(bool slanted) {
    double next = engine().time().unscaledTime;
    while (time > 0) {
        if (GameObject* button = InitBtn()) {
            // Despite the field names this is the length of the fall in seconds, so larger values
            // make slower bags.
            const float fall = engine().random().Range(minDownSpeed, maxDownSpeed);
            Transform& t = button->transform();
            // The casts give both branches of the conditional one common type.
            Tween& move = slanted ? static_cast<Tween&>(DOLocalMove(t, DownLine, fall))
                                  : static_cast<Tween&>(DOLocalMoveY(t, DownLine.y, fall));
            // On scaled time the bags would hang still, since the panel holds the time scale at 0.
            move.SetEase(Ease::Linear).SetUpdate(true);
            const Ref<GameObject> handle(button);
            if (slanted) {
                // Left in the list: a dead entry reads as null and the clearing skips it.
                move.OnComplete(Weak(this, [handle](RainAnime& self) { self.DieBtn(handle.get()); }));
            } else {
                move.OnComplete(Weak(this, [handle](RainAnime& self) {
                    std::erase(self.buttons, handle);
                    self.DieBtn(handle.get());
                }));
            }
        }
        ++index;
        next += createSpeed;
        // A step that ends late shortens the next wait: with createSpeed 0.4, waking at 0.42
        // leaves 0.38. Once behind schedule the wait is 0, never negative.
        co_await WaitForSecondsRealtime(std::max(0.0, next - engine().time().unscaledTime));
    }
}

Coroutine RainAnime::Countdown() {
    double next = engine().time().unscaledTime;
    while (time > 0) {
        // Lowered before the wait, so a `time` of 3 shows 2, 1 and 0 at seconds 0, 1 and 2, and
        // the panel closes at 3. Rain sees 0 during the last second and creates no more bags.
        --time;
        if (Text* label = timeText.get()) label->text = std::to_string(time);
        next += 1.0;
        co_await WaitForSecondsRealtime(std::max(0.0, next - engine().time().unscaledTime));
    }
    log().Debug("红包雨结束");
    if (auto* panel = dynamic_cast<FDYPanel*>(UIManager::Of(engine()).Find(FDYPanel::kTypeName)))
        panel->onDele();
    // Bags are cleared even when no panel was found to do it.
    ClearBtn();
}

}  // namespace vm
