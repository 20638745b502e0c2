// Channel-driven visibility of the ad-related buttons and the mail text.
#include "bridge/ads/AdShowView.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeSystem.h"
#include "bridge/ads/AdShow.h"
#include "platform/core/Camera.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/ui/Widgets.h"

namespace vm {

namespace {
template <class T>
void Show(const Ref<T>& widget, bool show) {
    // A reference left empty in content is skipped, so a scene may carry only some of these
    // widgets.
    if (widget) widget->gameObject().SetActive(show);
}
}  // namespace

void AdShowView::Describe(TypeBuilder<AdShowView>& t) {
    t.field("iconCamera", &AdShowView::iconCamera)
        .field("policyButton", &AdShowView::policyButton)
        .field("moreButton", &AdShowView::moreButton)
        .field("resButton", &AdShowView::resButton)
        .field("emailText", &AdShowView::emailText);
    // Content binds its buttons to the handlers by these names, so renaming one here breaks the
    // scenes that use it.
    t.op("OnClickPolicyButton", &AdShowView::OnClickPolicyButton)
        .op("OnClickMoreButton", &AdShowView::OnClickMoreButton);
}

void AdShowView::Start() {
    ClientIdeSystem::Control(ClientIde::ChannelInfo,
                             Weak(this, [](AdShowView& self, const ChannelObj& c) { self.Apply(c); }));
}

// Each widget follows its own flag, so the order of the calls does not matter.
void AdShowView::Apply(const ChannelObj& channel) {
    Show(policyButton, channel.ysclBtn);
    Show(moreButton, channel.moreGames);
    Show(resButton, channel.showLogout);
    Show(emailText, channel.showMail);
    // The address is filled in even when showMail has just hidden the text, and an empty mail
    // leaves the label alone. The label is one of the two wordings handed to AdFanYi.
    if (emailText) emailText->text = AdShow::AdFanYi("客服邮箱:", "Email:") + channel.mail;
}

void AdShowView::OnClickPolicyButton() { AdShow::AdYscl(); }
void AdShowView::OnClickMoreButton() { AdShow::AdMore(); }

}  // namespace vm
