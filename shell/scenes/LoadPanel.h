// The loading screen between scenes: the loading picture behind a bar that fills once, then runs
// the scene change it was given and closes itself.
#pragma once

#include "shell/scenes/LoadingBarPanel.h"

#include <functional>

namespace vm {

class LoadPanel : public LoadingBarPanel {
    VM_COMPONENT(LoadPanel, LoadingBarPanel)
public:
    static void Describe(TypeBuilder<LoadPanel>& t);
    /// Picture number of the loading page among the customised pictures.
    static constexpr int kPictureNumber = 2;

    /// Nothing: the work starts with GoMain.
    void Init() override {}
    /// Activates the panel with the bar at 0 and hidden over a black background (no fade-in); a
    /// fade-out still running is stopped, so the panel stays.
    void ShowPanel() override;
    /// Asks for the loading ad and picture and fills the bar; when it is full runs `action` (the
    /// scene load), closes the panel and ends the loading ad.
    void GoMain(std::function<void()> action);
};

}  // namespace vm
