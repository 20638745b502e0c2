// The lucky-bag rain event: an opening page with a bag, then the rain page where bag buttons fall
// for 20 seconds. Enough taps ask for a rewarded video and close the panel; the countdown closes
// it too. The game behind stands still while it is open.
#pragma once

#include "shell/ui/BasePanel.h"

#include <functional>

namespace vm {

class Button;
class RainAnime;

class FDYPanel : public BasePanel {
    VM_COMPONENT(FDYPanel, BasePanel)
public:
    static void Describe(TypeBuilder<FDYPanel>& t);
    static constexpr int kMinTaps = 3;
    static constexpr int kMaxTaps = 7;

    Ref<RainAnime> rainAnime;
    Ref<GameObject> fdItem;  ///< the opening page's bag; child 0 animates
    Ref<Button> closeBtn;
    Ref<Button> openBtn;  ///< the two buttons that start the rain
    Ref<Button> formBtn;
    Ref<GameObject> OpenForm;  ///< the opening page
    Ref<GameObject> FDYForm;   ///< the rain page
    int btnNum = 0;            ///< taps so far
    int btnMax = 5;            ///< taps needed; drawn from 3 to 7 as the panel starts
    int closeBtnTime = 5;

    void Init() override;
    /// Fade-in with the bag's animation; the game behind stops.
    void ShowPanel() override;
    /// Fade-out; the rain stops, the template copy goes and the game behind runs again.
    void HidePanel(std::function<void()> cellBack) override;
    /// One tap on a rain button.
    void OnBtnClick();
    /// Clears the rain and closes the panel through the registry.
    void onDele();
    void GetReward();

private:
    void StartRain();
};

}  // namespace vm
