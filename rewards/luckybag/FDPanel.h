// The random-props event: a lucky bag (or gift box, balloon or shaker) filled by quick taps. The
// bar loses one tap of progress per second; at the threshold a rewarded video is asked for and the
// panel closes at once. The game behind stands still while it is open.
#pragma once

#include "platform/core/Coroutine.h"
#include "shell/ui/BasePanel.h"

#include <functional>
#include <vector>

namespace vm {

class Button;
class Slider;
class Text;

class FDPanel : public BasePanel {
    VM_COMPONENT(FDPanel, BasePanel)
public:
    static void Describe(TypeBuilder<FDPanel>& t);
    static constexpr int kLooks = 4;
    static constexpr int kMinTaps = 3;
    static constexpr int kMaxTaps = 7;

    std::vector<Ref<GameObject>> FdTypeObj;  ///< bag, gift box, balloon, shaker; child 0 animates
    Ref<Button> closeBtn;
    Ref<Button> openBtn;  ///< the tap button
    Ref<Text> fdBtnText;
    Ref<Text> fdContext;
    Ref<Slider> fdSlider;  ///< btnNum / btnMax
    float btnNum = 0;      ///< progress in taps
    int btnMax = 5;        ///< taps needed; drawn from 3 to 7 as the panel starts
    int closeBtnTime = 5;  ///< seconds before the close button shows
    int fdIndex = 0;       ///< the look shown

    void Init() override;
    /// Fade-in, a look drawn at random with its texts; the game behind stops.
    void ShowPanel() override;
    /// Fade-out; the template copy goes and the game behind runs again.
    void HidePanel(std::function<void()> cellBack) override;
    /// One tap.
    void onBtn();
    /// Closes the panel through the registry.
    void onDele();
    /// Draws and grants the prize, then shows its notice.
    void GetReward();

private:
    void ShowProgress();
};

}  // namespace vm
