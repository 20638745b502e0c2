/*
 * Runs the first scene as a fixed sequence. Start either passes straight through on stored consent
 * or shows the consent view and waits for onEnter, which stores the consent; both paths meet in
 * openGame. From there the health advice appears, the channel's answer may fill in the notice, and
 * a timer loads the scene with index 1. The timer does not wait for that answer.
 */
#include "bridge/JPP.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Widgets.h"

namespace vm {

namespace {
constexpr float kHealthAdviceSeconds = 1.5f;

void SetActive(GameObject* o, bool active) {
    if (o) o->SetActive(active);
}
}  // namespace

void JPP::Describe(TypeBuilder<JPP>& t) {
    t.field("ppView", &JPP::ppView)
        .field("hdView", &JPP::hdView)
        .field("AGE", &JPP::AGE)
        .field("SCI_author", &JPP::SCI_author)
        .field("SCI_number", &JPP::SCI_number)
        .field("AGEImgArr", &JPP::AGEImgArr);
    t.op("showPP", &JPP::showPP)
        .op("onExit", &JPP::onExit)
        .op("onEnter", &JPP::onEnter)
        .op("openGame", &JPP::openGame)
        .op("showHealthAdvice", &JPP::showHealthAdvice)
        .op("JumpGameScene", &JPP::JumpGameScene);
}

void JPP::Start() {
    // Only a stored value equal to kAgreed skips the consent view.
    if (engine().store().GetString(kConsentKey) == kAgreed) {
        openGame();
        return;
    }
    SetActive(ppView.get(), true);
}

void JPP::showPP() { ClientIdeSystem::Control(ClientIde::Yscl); }

void JPP::onExit() { ClientIdeSystem::Control(ClientIde::Quit); }

void JPP::onEnter() {
    engine().store().SetString(kConsentKey, kAgreed);
    engine().store().Save();
    openGame();
}

void JPP::openGame() {
    ClientIdeSystem::Control(ClientIde::EnterGame);
    showHealthAdvice();
}

void JPP::showHealthAdvice() {
    // All notice widgets are hidden before the request goes out, because ShowChannelNotice turns
    // on just those the answer has data for; hiding them afterwards could undo its work.
    SetActive(ppView.get(), false);
    if (AGE) SetActive(&AGE->gameObject(), false);
    if (SCI_author) SetActive(&SCI_author->gameObject(), false);
    if (SCI_number) SetActive(&SCI_number->gameObject(), false);
    SetActive(hdView.get(), true);
    ClientIdeSystem::Control(ClientIde::ChannelInfo,
                             Weak(this, [](JPP& self, const ChannelObj& c) { self.ShowChannelNotice(c); }));
    // The method is named by a string the compiler does not check, so a rename must be carried
    // over here by hand.
    Invoke("JumpGameScene", kHealthAdviceSeconds);
}

void JPP::ShowChannelNotice(const ChannelObj& channel) {
    if (channel.AGE >= 1 && channel.AGE <= 4 && AGE) {
        SetActive(&AGE->gameObject(), true);
        // Ratings count from 1 and entries from 0: rating 3 takes AGEImgArr[2], and with only two
        // entries the warning is logged instead.
        const auto index = static_cast<std::size_t>(channel.AGE - 1);
        if (index < AGEImgArr.size())
            AGE->sprite = AGEImgArr[index];
        else
            log().Warning("JPP: no picture for age rating " + std::to_string(channel.AGE));
    }
    if (!channel.SCIauthor.empty() && SCI_author) {
        SetActive(&SCI_author->gameObject(), true);
        SCI_author->text = channel.SCIauthor;
    }
    if (!channel.SCInumber.empty() && SCI_number) {
        SetActive(&SCI_number->gameObject(), true);
        SCI_number->text = channel.SCInumber;
    }
}

void JPP::JumpGameScene() { engine().LoadScene(1); }

}  // namespace vm
