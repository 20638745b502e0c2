// The one-line message panel: callers open it, then set its text; its button closes it.
#pragma once

#include "shell/ui/BasePanel.h"

namespace vm {

class Button;
class Text;

class MsgPanel : public BasePanel {
    VM_COMPONENT(MsgPanel, BasePanel)
public:
    static void Describe(TypeBuilder<MsgPanel>& t);

    Ref<Text> message;
    Ref<Button> okBtm;

    void Init() override;
    /// Fade-in, then the in-level native ad.
    void ShowPanel() override;

private:
    void OnOk();
};

}  // namespace vm
