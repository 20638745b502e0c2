// Controller of the menu scene "MainMenu": opens the main menu and, a second later, tells the
// native side the menu is up.
#pragma once

#include "platform/core/Component.h"

namespace vm {

class MenuScene : public Component {
    VM_COMPONENT(MenuScene, Component)
public:
    static void Describe(TypeBuilder<MenuScene>& t);
    /// Operation index the native side knows the menu by.
    static constexpr int kOperateIndex = 1;
    static constexpr float kShowAdDelay = 1.0f;

    /// Sends "onReqOperate" with kOperateIndex.
    void ShowAd();

protected:
    void Start() override;
};

}  // namespace vm
