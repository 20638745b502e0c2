// The panel animations: fade-in on real time, fade-out whose alpha runs on game time, the button
// pop-in after Init, and the safe-area inset once the channel record arrives.
#include "shell/ui/BasePanel.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "shell/ui/AdaptScreen.h"
#include "shell/ui/ButtonAnime.h"

namespace vm {

namespace {

CanvasGroup* FindOrAddGroup(GameObject& object) {
    if (auto* group = object.GetComponent<CanvasGroup>()) return group;
    return object.AddComponent<CanvasGroup>();
}

}  // namespace

void BasePanel::Describe(TypeBuilder<BasePanel>& t) {
    t.field("OpenButtnAnime", &BasePanel::OpenButtnAnime)
        .field("fadeTime", &BasePanel::fadeTime, kSeconds)
        .field("rectTransform", &BasePanel::rectTransform)
        .field("formTransForm", &BasePanel::formTransForm)
        .field("buttons", &BasePanel::buttons)
        .field("hight", &BasePanel::hight)
        .field("width", &BasePanel::width);
}

void BasePanel::Awake() {
    panelCanvasGroup = FindOrAddGroup(gameObject());
    if (Transform* first = transform().GetChild(0))
        canvasGroup = FindOrAddGroup(first->gameObject());
    else
        log().Warning(name() + ": panel without a child, so no content frame to fade");
    ClientIdeSystem::Control(ClientIde::ChannelInfo, Weak(this, [](BasePanel& self, const ChannelObj& c) {
                                 self.ApplySafeArea(c.safeSize);
                             }));
}

void BasePanel::Start() {
    Init();
    PopInButtons();
}

void BasePanel::KillAll(std::vector<TweenRef>& tweens) {
    for (const TweenRef& t : tweens) t.Kill();
    tweens.clear();
}

bool BasePanel::CancelHide() {
    const bool wasClosing = closing_;
    KillAll(fadeOut_);
    hideCellBack = nullptr;
    closing_ = false;
    if (!wasClosing) return false;
    for (CanvasGroup* group : {canvasGroup.get(), panelCanvasGroup.get()})
        if (group) group->alpha = 1;
    if (RectTransform* frame = formTransForm.get()) {
        frame->transform().localPosition = glm::vec3(0.0f);
        frame->transform().localScale = glm::vec3(1.0f);
    }
    return true;
}

void BasePanel::LeaveTo(std::string_view scene) {
    leaving_ = true;
    engine().LoadScene(scene);
}

void BasePanel::ShowPanel() {
    // A replay starts over, and a show wins over a close still fading out.
    KillAll(fadeIn_);
    KillAll(fadeOut_);
    hideCellBack = nullptr;
    closing_ = false;

    gameObject().SetActive(true);
    Tweens& tweens = Tweens::Of(engine());
    for (CanvasGroup* group : {canvasGroup.get(), panelCanvasGroup.get()}) {
        if (!group) continue;
        group->alpha = 0;
        fadeIn_.push_back(tweens.ToField(*group, group->alpha, 1.0f, kFadeInSeconds).SetUpdate(true).Ref());
    }
    if (RectTransform* frame = formTransForm.get()) {
        Transform& t = frame->transform();
        t.localPosition = glm::vec3(0.0f);
        Sequence& pop = tweens.NewSequence();
        pop.Append(DOScale(t, 1.5f, 0.1f)).Append(DOScale(t, 0.8f, 0.12f)).Append(DOScale(t, 1.0f, 0.1f));
        fadeIn_.push_back(pop.SetUpdate(true).SetTarget(t).Ref());
    }
}

void BasePanel::HidePanel(std::function<void()> cellBack) {
    // The fade-in would fight the fade-out over the same values. An earlier fade-out keeps going:
    // the first to finish closes the panel.
    KillAll(fadeIn_);
    Tweens& tweens = Tweens::Of(engine());
    if (canvasGroup) canvasGroup->alpha = 1;
    if (RectTransform* frame = formTransForm.get()) {
        Transform& t = frame->transform();
        t.localPosition = glm::vec3(0.0f);
        fadeOut_.push_back(
            DOLocalMoveY(t, kFadeOutY, kFadeOutSeconds).SetEase(Ease::OutQuint).SetUpdate(true).Ref());
        t.localScale = glm::vec3(1.0f);
        fadeOut_.push_back(DOScale(t, 0.0f, kShrinkSeconds).SetUpdate(true).Ref());
    }

    // Game time, unlike the rest: a paused game finishes closing the panel once it runs again.
    Sequence& fade = tweens.NewSequence();
    bool first = true;
    for (CanvasGroup* group : {canvasGroup.get(), panelCanvasGroup.get()}) {
        if (!group) continue;
        Tween& alpha = tweens.ToField(*group, group->alpha, 0.0f, kFadeOutSeconds);
        if (first)
            fade.Append(alpha);
        else
            fade.Join(alpha);
        first = false;
    }
    if (first) fade.AppendInterval(kFadeOutSeconds);
    fade.SetTarget(*this).OnComplete(Weak(this, [](BasePanel& self) { self.FadeOutDone(); }));
    fadeOut_.push_back(fade.Ref());

    hideCellBack = std::move(cellBack);
    closing_ = true;
}

void BasePanel::FadeOutDone() {
    closing_ = false;
    gameObject().SetActive(false);
    // A copy: the callback may close the panel for good, which must not free the callback itself
    // while it runs.
    if (auto callback = hideCellBack) callback();
}

void BasePanel::PopInButtons() {
    if (!OpenButtnAnime || buttons.empty()) return;
    for (const Ref<GameObject>& button : buttons) {
        GameObject* b = button.get();
        if (!b) continue;
        b->transform().localScale = glm::vec3(0.0f);
        // Real time like the rest of the panel's opening, so a panel opened during a pause works.
        DOScale(b->transform(), 1.0f, fadeTime).SetEase(Ease::OutBounce).SetUpdate(true).OnComplete([button] {
            if (GameObject* done = button.get(); done && !done->GetComponent<ButtonAnime>())
                done->AddComponent<ButtonAnime>();
        });
    }
}

void BasePanel::ApplySafeArea(int safeSize) {
    width = AdaptScreen::SafeInset(safeSize, formTransForm.get(), log());
    if (!formTransForm) {
        log().Warning(name() + ": no formTransForm to inset");
        return;
    }
    AdaptScreen::InsetHorizontally(*formTransForm, width);
}

}  // namespace vm
