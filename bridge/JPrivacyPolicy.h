// The component of the privacy-policy scene that the native side can open; it continues into
// the start scene.
#pragma once

#include "platform/core/Component.h"

namespace vm {

class JPrivacyPolicy : public Component {
    VM_COMPONENT(JPrivacyPolicy, Component)
public:
    static void Describe(TypeBuilder<JPrivacyPolicy>& t);

    Ref<GameObject> view;

    void showPPScene();
    void showPP();
    void onExit();
    void onEnter();
    void openGame();

protected:
    void Start() override;
};

}  // namespace vm
