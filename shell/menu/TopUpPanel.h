// What the two top-up offers share (brawns and coins): decline closes, the free button asks for a
// rewarded video, and a completed video grants a fixed amount, refreshes the labels that show it,
// closes the offer and toasts; a failed one toasts and leaves the offer open.
#pragma once

#include "shell/ui/BasePanel.h"

#include <functional>

namespace vm {

class Button;
class Engine;

class TopUpPanel : public BasePanel {
    VM_COMPONENT(TopUpPanel, BasePanel)
public:
    static void Describe(TypeBuilder<TopUpPanel>& t);

    /// What one offer grants and says.
    struct Offer {
        const char* panel;       ///< the panel's type name, to close it
        const char* purpose;     ///< rewarded-video purpose
        void (*grant)(Engine&);  ///< adds the amount and refreshes the labels that show it
        const char* successCh;
        const char* successEn;
        const char* failureCh;
        const char* failureEn;
    };

    Ref<Button> noBtn;    ///< decline
    Ref<Button> freeBtn;  ///< watch the video

    /// Decline closes the panel, free asks for the video; both with the button sound.
    void Init() override;
    /// Fade-in, then the general native ad.
    void ShowPanel() override;
    /// Fade-out, then the home ad.
    void HidePanel(std::function<void()> cellBack) override;

    /// What a video answer does for `offer`. It needs no live panel: a video watched to the end
    /// grants even if the offer was closed meanwhile.
    static void OnVideo(Engine& engine, const Offer& offer, bool watched);

protected:
    /// Sends the video request of `offer`; it replaces any pending video request.
    void RequestVideo(const Offer& offer);
    /// The free button: the concrete panel's video request.
    virtual void RequestOffer() = 0;
};

}  // namespace vm
