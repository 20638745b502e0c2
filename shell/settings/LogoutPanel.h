// The logout confirmation of channels that have accounts.
#pragma once

#include "shell/ui/BasePanel.h"

namespace vm {

class Button;

class LogoutPanel : public BasePanel {
    VM_COMPONENT(LogoutPanel, BasePanel)
public:
    static void Describe(TypeBuilder<LogoutPanel>& t);

    Ref<Button> noBtn;
    Ref<Button> yesBtn;

    /// Asks the native side to log out; the panel stays open.
    void LogoutGame();

    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;
};

}  // namespace vm
