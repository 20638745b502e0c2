/*
 * Entering this scene leads on at once: Start calls openGame, which loads the scene with index 1
 * without reading the stored consent. The other operations are entry points for callers outside
 * the class.
 */
#include "bridge/JPrivacyPolicy.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeSystem.h"
#include "bridge/JPP.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/store/KeyValueStore.h"

namespace vm {

void JPrivacyPolicy::Describe(TypeBuilder<JPrivacyPolicy>& t) {
    t.field("view", &JPrivacyPolicy::view);
    t.op("showPPScene", &JPrivacyPolicy::showPPScene)
        .op("showPP", &JPrivacyPolicy::showPP)
        .op("onExit", &JPrivacyPolicy::onExit)
        .op("onEnter", &JPrivacyPolicy::onEnter)
        .op("openGame", &JPrivacyPolicy::openGame);
}

void JPrivacyPolicy::Start() { openGame(); }

void JPrivacyPolicy::showPPScene() { engine().LoadScene("JPrivacyPolicy"); }
void JPrivacyPolicy::showPP() { ClientIdeSystem::Control(ClientIde::Yscl); }
void JPrivacyPolicy::onExit() { ClientIdeSystem::Control(ClientIde::Quit); }

void JPrivacyPolicy::onEnter() {
    // Key and value are JPP's own constants, so consent given here also lets JPP::Start skip its
    // consent view.
    engine().store().SetString(JPP::kConsentKey, JPP::kAgreed);
    engine().store().Save();
    openGame();
}

void JPrivacyPolicy::openGame() { engine().LoadScene(1); }

}  // namespace vm
