// Controller of a level scene ("Level1" ... "Level9"): opens the level's HUD and the opening
// message, and a second later tells the native side a level is running.
#pragma once

#include "platform/core/Component.h"

namespace vm {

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

    float speed = 30;  ///< each frame playerObj turns joystick x × speed × the fixed step, in degrees
    Ref<GameObject> playerObj;  ///< the player's object that the joystick turns

    /// Sends "onReqOperate" with kOperateIndex.
    void ShowAd();

protected:
    /// Opens the HUD as soon as the level is built.
    void Awake() override;
    void Start() override;
    // Turning playerObj by the joystick each frame comes with the cat and its joystick.

private:
    Ref<GameObject> moveBar;  // the object tagged "MoveBar" that carries the level's joystick
};

}  // namespace vm
