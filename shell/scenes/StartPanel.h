// The splash of the start scene: the start-page picture behind a loading bar that fills once and
// then opens the main menu.
#pragma once

#include "shell/scenes/LoadingBarPanel.h"

namespace vm {

class StartPanel : public LoadingBarPanel {
    VM_COMPONENT(StartPanel, LoadingBarPanel)
public:
    static void Describe(TypeBuilder<StartPanel>& t);
    /// Picture number of the start page among the customised pictures.
    static constexpr int kPictureNumber = 1;

    /// Asks for the start-page ad and picture, resets the screen and starts filling the bar.
    void Init() override;
    /// Only activates the panel (the splash is there at once) and asks for the home ad. Shown
    /// again while it closes, it stays and runs its Init again.
    void ShowPanel() override;
    /// Opens the main menu and closes the splash.
    void GoMain();
};

}  // namespace vm
