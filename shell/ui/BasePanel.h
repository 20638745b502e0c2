// Base of every panel: the fade-in and fade-out, the button pop-in, the safe-area inset from the
// channel record, and the start-up order that runs Init after the first ShowPanel.
#pragma once

#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

#include <functional>
#include <string_view>
#include <vector>

namespace vm {

class CanvasGroup;
class RectTransform;

class BasePanel : public Component {
    VM_COMPONENT(BasePanel, Component)
public:
    static void Describe(TypeBuilder<BasePanel>& t);

    static constexpr float kFadeInSeconds = 0.3f;
    static constexpr float kFadeOutSeconds = 0.5f;
    static constexpr float kShrinkSeconds = 0.3f;
    /// Where the content frame slides to as the panel closes (local y).
    static constexpr float kFadeOutY = -1100.0f;

    bool OpenButtnAnime = false;  ///< pop the buttons in when the panel starts
    float fadeTime = 1.0f;        ///< seconds of each button's pop-in
    Ref<RectTransform> rectTransform;
    Ref<RectTransform> formTransForm;  ///< the content frame that moves, scales and is inset
    std::vector<Ref<GameObject>> buttons;
    int hight = 0;
    int width = 0;  ///< last applied horizontal inset in pixels

    /// Wires the panel's buttons; runs once before the panel's first frame.
    virtual void Init() = 0;
    /// Fade-in (ignores the time scale). Showing a panel that is fading out cancels the fade-out
    /// and its callback: the panel stays.
    virtual void ShowPanel();
    /// Fade-out; `cellBack` runs when it completes. The alpha fade runs on game time, so at time
    /// scale 0 the panel closes only once the game runs again.
    virtual void HidePanel(std::function<void()> cellBack);
    /// True from a HidePanel until its fade-out completes or a show cancels it.
    bool IsClosing() const { return closing_; }

protected:
    /// For ShowPanel overrides that show the panel at once instead of fading it in: stops a
    /// fade-out still running, drops its callback and puts the frame back in full view. Without
    /// it, the old fade-out would still destroy the panel just shown. True if one was running.
    bool CancelHide();
    /// Loads `scene` for a button of this panel. The panel stays on screen (and tappable) until
    /// the next scene closes it, and a second tap in that time would pay and load again: the
    /// buttons that load a scene check Leaving() first.
    void LeaveTo(std::string_view scene);
    /// True once LeaveTo ran: the panel's scene-loading buttons do nothing from then on.
    bool Leaving() const { return leaving_; }

    /// Finds or adds the two canvas groups and asks the native side for the safe area.
    void Awake() override;
    /// Init, then the button pop-in.
    void Start() override;

private:
    void ApplySafeArea(int safeSize);
    void PopInButtons();
    void FadeOutDone();
    static void KillAll(std::vector<TweenRef>& tweens);

    bool IsPortrait = false;            // the safe-area rule always uses its landscape form
    Ref<CanvasGroup> canvasGroup;       // on the first child (the content frame)
    Ref<CanvasGroup> panelCanvasGroup;  // on the panel object itself
    std::function<void()> hideCellBack;
    std::vector<TweenRef> fadeIn_;   // the running fade-in, replaced when it is replayed
    std::vector<TweenRef> fadeOut_;  // the running fade-outs, cancelled by a ShowPanel
    bool closing_ = false;
    bool leaving_ = false;  // a button of this panel has started a scene load
};

}  // namespace vm
