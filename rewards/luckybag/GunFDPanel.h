// The coin-only random-props event: a bag filled by quick taps to half its taps, two bars showing
// the same progress, no close button. The game behind stands still while it is open.
#pragma once

#include "platform/core/Coroutine.h"
#include "shell/ui/BasePanel.h"

#include <functional>

namespace vm {

class Button;
class Slider;

class GunFDPanel : public BasePanel {
    VM_COMPONENT(GunFDPanel, BasePanel)
public:
    static void Describe(TypeBuilder<GunFDPanel>& t);
    static constexpr int kMinTaps = 4;
    static constexpr int kMaxTaps = 8;

    Ref<Button> openBtn;
    Ref<Slider> gunSlider;
    Ref<Slider> fdSlider;
    float btnNum = 0;
    int btnMax = 4;  ///< drawn from 4 to 8 as the panel starts; the video comes at half of it

    void Init() override;
    /// Fade-in; the game behind stops.
    void ShowPanel() override;
    /// Fade-out; the template copy goes and the game behind runs again.
    void HidePanel(std::function<void()> cellBack) override;
    void onBtn();
    void onDele();
    void GetReward();
    /// Taps that ask for the video: the whole half of btnMax.
    int Threshold() const { return btnMax / 2; }

private:
    void ShowProgress();
};

}  // namespace vm
