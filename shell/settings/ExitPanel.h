// The exit confirmation. Where the channel shows no exit entry the native quit dialog comes
// at once instead of it.
#pragma once

#include "shell/ui/BasePanel.h"

namespace vm {

class Button;

class ExitPanel : public BasePanel {
    VM_COMPONENT(ExitPanel, BasePanel)
public:
    static void Describe(TypeBuilder<ExitPanel>& t);

    Ref<Button> noBtn;
    Ref<Button> yesBtn;

    /// Closes the panel and asks the native side for its quit dialog.
    void ExitGame();

    void Init() override;
    /// Asks the channel first: with an exit entry the confirmation fades in (with the 101 ad),
    /// without one ExitGame runs at once.
    void ShowPanel() override;
};

}  // namespace vm
