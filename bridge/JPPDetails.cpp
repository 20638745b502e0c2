/*
 * Showing the text takes two steps: show sends the request, and the view opens only once the
 * answer reaches OnText. Without an answer nothing appears.
 */
#include "bridge/JPPDetails.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeSystem.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/ui/Widgets.h"

namespace vm {

void JPPDetails::Describe(TypeBuilder<JPPDetails>& t) {
    t.field("contetText", &JPPDetails::contetText)
        .field("View", &JPPDetails::View)
        .field("scrollView", &JPPDetails::scrollView);
    t.op("show", &JPPDetails::show).op("hide", &JPPDetails::hide);
}

void JPPDetails::show() {
    ClientIdeSystem::Control(
        ClientIde::YsclVal, Weak(this, [](JPPDetails& self, const std::string& text) { self.OnText(text); }));
}

void JPPDetails::hide() {
    if (View) View->SetActive(false);
}

void JPPDetails::OnText(const std::string& text) {
    // "-1" means the native side has no text: the view keeps the previous one.
    if (text != "-1" && contetText) contetText->text = text;
    if (View) View->SetActive(true);
    // Position 1 is the top of the scroll range, so each opening starts at the beginning of the
    // text and not where the reader last stopped.
    if (scrollView) scrollView->verticalNormalizedPosition = 1.0f;
}

}  // namespace vm
