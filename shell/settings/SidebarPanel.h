// The invitation to the channel's side-bar view, from the level HUD.
#pragma once

#include "shell/ui/BasePanel.h"

namespace vm {

class Button;

class SidebarPanel : public BasePanel {
    VM_COMPONENT(SidebarPanel, BasePanel)
public:
    static void Describe(TypeBuilder<SidebarPanel>& t);

    Ref<Button> okBtm;  ///< opens the side-bar view
    Ref<Button> closeBtn;

    void Init() override;
    void ShowPanel() override;
};

}  // namespace vm
