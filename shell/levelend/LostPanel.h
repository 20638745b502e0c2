// The loss screen: a restart of the same level or the way back to the menu; it closes itself
// before leaving.
#pragma once

#include "shell/ui/BasePanel.h"

namespace vm {

class Button;

class LostPanel : public BasePanel {
    VM_COMPONENT(LostPanel, BasePanel)
public:
    static void Describe(TypeBuilder<LostPanel>& t);

    Ref<Button> restartBtn;
    Ref<Button> homeBtn;

    /// Costs a brawn; starts the same level again.
    void Restart();
    /// Straight to the main menu, without the loading scene.
    void GoHome();

    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;
};

}  // namespace vm
