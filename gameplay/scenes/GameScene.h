// Controller of a level scene ("Level1" ... "Level9"): opens the level's HUD and the opening
// message, turns the player by the joystick, and a second later tells the native side a level is
// running.
#pragma once

#include "platform/core/Component.h"

namespace vm {

class CatControl;
class Joystick;

class GameScene : public Component {
    VM_COMPONENT(GameScene, Component)
public:
    static void Describe(TypeBuilder<GameScene>& t);
    /// Operation index the native side knows a level by.
    static constexpr int kOperateIndex = 2;
    static constexpr float kShowAdDelay = 1.0f;
    static constexpr const char* kMoveBarTag = "MoveBar";
    static constexpr const char* kMessageChinese = "尽情捣乱,完成任务!";
    static constexpr const char* kMessageEnglish = "Make fun of yourself and complete the task!";

    float speed = 30;  ///< playerObj turns joystick x × speed × the cat's step each frame, in degrees
    Ref<GameObject> playerObj;  ///< the player's object that the joystick turns
    /// The level's cat; the HUD's buttons and the joystick drive it. Found in the scene when the
    /// content leaves it empty.
    Ref<CatControl> catControl;

    /// Sends "onReqOperate" with kOperateIndex.
    void ShowAd();

protected:
    /// Opens the HUD as soon as the level is built.
    void Awake() override;
    void Start() override;
    /// Turns playerObj about its vertical axis by the joystick's horizontal axis.
    void Update() override;

private:
    Ref<Joystick> moveBar;  // the joystick on the object tagged "MoveBar"
};

}  // namespace vm
