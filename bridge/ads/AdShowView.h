// The settings-style block of ad-related buttons: privacy policy, more games, logout and the
// customer-service mail, each shown or hidden by the channel configuration.
#pragma once

#include "bridge/ChannelObj.h"
#include "platform/core/Component.h"

namespace vm {

class Button;
class Camera;
class Text;

class AdShowView : public Component {
    VM_COMPONENT(AdShowView, Component)
public:
    static void Describe(TypeBuilder<AdShowView>& t);

    Ref<Camera> iconCamera;  ///< set in content; nothing uses it
    Ref<Button> policyButton;
    Ref<Button> moreButton;
    Ref<Button> resButton;  ///< logout
    Ref<Text> emailText;

    void OnClickPolicyButton();
    void OnClickMoreButton();

protected:
    /// Asks for the channel configuration; the answer shows or hides the buttons and the mail.
    void Start() override;

private:
    void Apply(const ChannelObj& channel);
};

}  // namespace vm
