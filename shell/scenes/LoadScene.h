// Controller of the scene "LoadScene", the loading screen before a level: it clears the panels of
// the scene left behind and lets the loading panel open "Level" + BrawnManager::tempLevelId.
#pragma once

#include "platform/core/Component.h"

#include <functional>

namespace vm {

class LoadScene : public Component {
    VM_COMPONENT(LoadScene, Component)
public:
    static void Describe(TypeBuilder<LoadScene>& t);

    /// The panels a level or the menu may leave open, closed in this order before loading.
    static constexpr const char* kLeftPanels[] = {"WinPanel", "PausePanel", "MainPanel", "LevelPanel",
                                                  "GamePanel"};

    /// What both loading scenes do: time scale 1, the left panels closed, the loading panel opened
    /// and told to run `action` once its bar is full.
    static void ShowLoading(Engine& engine, std::function<void()> action);

protected:
    void Start() override;
};

}  // namespace vm
