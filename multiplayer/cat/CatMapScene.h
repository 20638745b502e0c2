// The cat map's scene logic: the level HUD and its buttons as in the single-player levels (it is
// the scene controller the HUD looks for), driving the local player's cat once the room has
// built it, without the levels' task message. Runs in Update.
#pragma once

#include "gameplay/scenes/GameScene.h"
#include "platform/gui/GuiStyle.h"

namespace vm {

class CatControl;
class Joystick;
class prenosinfa;

class CatMapScene : public GameScene {
    VM_COMPONENT(CatMapScene, GameScene)
public:
    static void Describe(TypeBuilder<CatMapScene>& t);
    GuiSkin guiSKin = GuiSkin::Default();

    /// The local player's cat, once built.
    CatControl* LocalCat() const;

protected:
    void Start() override;
    void Update() override;
    void OnGUI() override;

private:
    Ref<Joystick> moveBar_;
    bool tasksHidden_ = false;
};

}  // namespace vm
