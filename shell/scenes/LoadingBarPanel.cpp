/*
 * Drives the screen that loading panels build on. ResetScreen sets the starting state, ShowPicture
 * handles the answer to a picture request, and FillBar animates the bar and then calls back. The
 * linked widgets are optional: a missing one is skipped, and FillBar keeps its timing without it.
 */
#include "shell/scenes/LoadingBarPanel.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <string>

namespace vm {

void LoadingBarPanel::Describe(TypeBuilder<LoadingBarPanel>& t) {
    t.field("slider", &LoadingBarPanel::slider)
        .field("bgImg", &LoadingBarPanel::bgImg)
        .field("fillImg", &LoadingBarPanel::fillImg)
        .field("loadText", &LoadingBarPanel::loadText)
        .field("loadSpeed", &LoadingBarPanel::loadSpeed, kSeconds);
}

void LoadingBarPanel::ResetScreen() {
    if (slider) {
        slider->SetValue(0);
        slider->gameObject().SetActive(false);
    }
    SetBackground(0);
    // Alpha 0 is the value from which FillBar later fades the fill and the label in.
    if (fillImg) fillImg->color = Color(1, 1, 1, 0);
    if (loadText) loadText->color = Color(1, 1, 1, 0);
}

void LoadingBarPanel::SetBackground(float grey) {
    if (bgImg) bgImg->color = Color(grey, grey, grey, 1);
}

void LoadingBarPanel::ShowPicture(const Picture& picture, const char* missing) {
    if (!picture) {
        log().Debug(missing);
        SetBackground(0);
        return;
    }
    log().Debug("已获得图片");
    if (bgImg) bgImg->sprite = picture;
    SetBackground(1);
}

// `full` is taken by value so that it stays alive in the coroutine across the wait. With loadSpeed
// 1 it runs after 0.5 real seconds plus 1 + 1 + 1 seconds of game time.
Coroutine LoadingBarPanel::FillBar(std::function<void()> full) {
    co_await WaitForSecondsRealtime(kPauseSeconds);
    if (slider) slider->gameObject().SetActive(true);

    Tweens& tweens = Tweens::Of(engine());
    // The label's fade stays outside the sequence so that it runs beside the fill's fade; appended
    // to `bar`, it would delay the fill by a second.
    if (loadText) tweens.ToField(*loadText, loadText->color.a, 1.0f, kFadeSeconds).SetEase(Ease::OutCirc);

    Sequence& bar = tweens.NewSequence();
    if (fillImg)
        bar.Append(tweens.ToField(*fillImg, fillImg->color.a, 1.0f, kFadeSeconds).SetEase(Ease::OutCirc));
    else
        bar.AppendInterval(kFadeSeconds);
    if (Slider* s = slider.get()) {
        auto value = [s] { return s->value(); };
        auto setValue = [s](const float& v) { s->SetValue(v); };
        // Both moves last loadSpeed seconds, so the bar covers 0.6 in the first and only 0.4 in
        // the second, which looks slower.
        bar.Append(tweens.To(*s, value, setValue, kFirstStop, loadSpeed));
        bar.Append(tweens.To(*s, value, setValue, 1.0f, loadSpeed));
    } else {
        // A template without a bar still waits as long before it moves on.
        log().Warning(Type().name + ": no slider; the loading time passes without a bar");
        // Stands in for the two moves; the lower bound keeps a negative loadSpeed from giving a
        // negative interval.
        bar.AppendInterval(std::max(0.0f, 2 * loadSpeed));
    }
    bar.SetTarget(*this).OnComplete(Weak(this, [full = std::move(full)](LoadingBarPanel&) {
        if (full) full();
    }));
}

}  // namespace vm
