// The privacy gate of the first scene: asks once for consent, tells the native side, shows the
// health advice with the channel's age rating and registration data, then opens the start scene.
#pragma once

#include "bridge/ChannelObj.h"
#include "platform/content/Picture.h"
#include "platform/core/Component.h"

#include <vector>

namespace vm {

class Image;
class Text;

class JPP : public Component {
    VM_COMPONENT(JPP, Component)
public:
    static void Describe(TypeBuilder<JPP>& t);
    static constexpr const char* kConsentKey = "Agree to the privacy policy";
    static constexpr const char* kAgreed = "Agreed";

    Ref<GameObject> ppView;          ///< consent view
    Ref<GameObject> hdView;          ///< health-advice view
    Ref<Image> AGE;                  ///< age-rating picture
    Ref<Text> SCI_author;            ///< software rights holder
    Ref<Text> SCI_number;            ///< software registration number
    std::vector<Picture> AGEImgArr;  ///< entry k - 1 is the picture of rating k

    void showPP();
    void onExit();
    void onEnter();
    void openGame();
    void showHealthAdvice();
    void JumpGameScene();

protected:
    void Start() override;

private:
    void ShowChannelNotice(const ChannelObj& channel);
};

}  // namespace vm
