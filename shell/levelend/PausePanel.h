// The pause screen: freezes the level while it is open and offers resume, restart or home.
#pragma once

#include "shell/ui/BasePanel.h"

namespace vm {

class Button;

class PausePanel : public BasePanel {
    VM_COMPONENT(PausePanel, BasePanel)
public:
    static void Describe(TypeBuilder<PausePanel>& t);

    Ref<Button> restartBtn;
    Ref<Button> homeBtn;
    Ref<Button> resumeBtn;

    /// Closes the panel; closing runs the game again.
    void Resume();
    /// Runs the game again, then costs a brawn and starts the same level again.
    void Restart();
    void GoHome();

    void Init() override;
    /// Fade-in (on real time) and time scale 0.
    void ShowPanel() override;
    /// Fade-out and time scale 1 at once, so the game-time fade can finish.
    void HidePanel(std::function<void()> cellBack) override;
};

}  // namespace vm
