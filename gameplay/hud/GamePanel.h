// The level HUD: pause, settings and side-bar buttons, the six task lines, the jump charge and
// the touch buttons that drive the level's cat.
#pragma once

#include "gameplay/cat/LevelHud.h"
#include "shell/ui/BasePanel.h"

#include <functional>
#include <vector>

namespace vm {

class Button;
class GameButton;
class GameScene;
class Image;
class Text;

class GamePanel : public BasePanel, public LevelHud {
    VM_COMPONENT(GamePanel, BasePanel)
public:
    static void Describe(TypeBuilder<GamePanel>& t);

    Ref<Button> pauseBtn;
    Ref<Button> settingBtn;
    Ref<Button> sideBarBtn;
    std::vector<Ref<Text>> missions;  ///< the task lines, 0..5
    Ref<GameButton> grabBtn;
    Ref<GameButton> jumpBtn;
    Ref<GameButton> skateInBtn;
    Ref<GameButton> skateOutBtn;
    Ref<GameButton> takeBtn;
    Ref<Image> jumpImg;        ///< fill image of the jump charge
    Ref<GameScene> gameScene;  ///< the level's scene controller, found at Init
    /// [0] grab button, [1] and [2] controls hidden during actions, [3] take button.
    std::vector<Ref<GameObject>> useButtons;
    /// [0] skate-in button, [1] skate-out button.
    std::vector<Ref<GameObject>> skateButtons;

    /// Finds the level's scene controller and wires the buttons to its cat.
    void Init() override;
    /// Activates the HUD object, then the base fade-in.
    void ShowPanel() override;
    /// Deactivates the HUD object, then the base fade-out.
    void HidePanel(std::function<void()> cellBack) override;

    Text* MissionLine(int line) const override;
    GameObject* UseButton(int index) const override;
    GameObject* SkateButton(int index) const override;
    Image* JumpFill() const override;

    void OpenPause();
    void OpenSetting();
    void OpenSideBar();
};

}  // namespace vm
