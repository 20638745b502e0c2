// The settings panel, from the main menu and the level HUD: music and sound on or off, the
// channel's customer mail, and the exit and logout entries.
#pragma once

#include "shell/ui/BasePanel.h"

namespace vm {

class Button;
class Text;

class SettingPanel : public BasePanel {
    VM_COMPONENT(SettingPanel, BasePanel)
public:
    static void Describe(TypeBuilder<SettingPanel>& t);

    Ref<Button> closeBtn;
    Ref<Button> musicOpenBtn;   ///< shown while sound is off: a tap turns music and effects on
    Ref<Button> musicCloseBtn;  ///< shown while sound is on: a tap turns music and effects off
    Ref<Button> soundOpenBtn;   ///< no handler
    Ref<Button> soundCloseBtn;  ///< no handler
    Ref<Button> exitBtn;
    Ref<Button> logoutBtn;  ///< shown where the channel has a logout
    Ref<Text> email;        ///< shown where the channel shows its mail

    /// Wires the buttons; the music pair shows the stored state (on after every start).
    void Init() override;
    /// Fade-in, then the test native ad of slot 101.
    void ShowPanel() override;
    /// Fade-out, then the home ad.
    void HidePanel(std::function<void()> cellBack) override;
};

}  // namespace vm
