// The shared buttons, ads and video answer of the top-up offers.
#include "shell/menu/TopUpPanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/ui/Button.h"
#include "shell/menu/MenuButtons.h"
#include "shell/ui/UIManager.h"

#include <utility>

namespace vm {

void TopUpPanel::Describe(TypeBuilder<TopUpPanel>& t) {
    t.field("noBtn", &TopUpPanel::noBtn).field("freeBtn", &TopUpPanel::freeBtn);
}

void TopUpPanel::Init() {
    WireMenuButton(*this, noBtn, "noBtn", Weak(this, [](TopUpPanel& self) {
        // The name comes from the concrete panel, since both offers share this handler and each is
        // registered under its own type name.
        UIManager::Of(self.engine()).HidePanel(self.Type().name);
        PlayButtonSound();
    }));
    WireMenuButton(*this, freeBtn, "freeBtn", Weak(this, [](TopUpPanel& self) {
        self.RequestOffer();
        PlayButtonSound();
    }));
}

// The callback holds a copy of the offer, but its texts are plain pointers, so they must stay
// valid until the video answers; string literals do.
void TopUpPanel::RequestVideo(const Offer& offer) {
    // The engine outlives the receiver that keeps this callback.
    AdShow::rewardedVideo(offer.purpose,
                          [engine = &engine(), offer](bool watched) { OnVideo(*engine, offer, watched); });
}

void TopUpPanel::OnVideo(Engine& engine, const Offer& offer, bool watched) {
    // Failure returns before the grant, so the player can try again from the open panel.
    if (!watched) {
        AdShow::AdAlert(offer.failureCh, offer.failureEn);
        return;
    }
    // Granting comes first, so the amount is already added when the panel closes and the toast
    // appears.
    if (offer.grant) offer.grant(engine);
    UIManager::Of(engine).HidePanel(offer.panel);
    AdShow::AdAlert(offer.successCh, offer.successEn);
}

void TopUpPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdCom();
}

// The ad is requested here and not inside cellBack, so it does not depend on the caller passing a
// callback.
void TopUpPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdHome();
}

}  // namespace vm
