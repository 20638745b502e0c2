// The horizontal safe-area inset: requested from the native side before the first frame.
#include "shell/ui/AdaptScreen.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Weak.h"
#include "platform/ui/RectTransform.h"

namespace vm {

void AdaptScreen::Describe(TypeBuilder<AdaptScreen>& t) {
    t.field("formTransForm", &AdaptScreen::formTransForm)
        .field("hight", &AdaptScreen::hight)
        .field("width", &AdaptScreen::width);
}

int AdaptScreen::SafeInset(int safeSize, const RectTransform* frame, Log& log) {
    if (safeSize < 0) {
        log.Warning("safe area of " + std::to_string(safeSize) + " px ignored: no inset");
        return 0;
    }
    // A channel record that asks for more would squeeze the content frame to nothing and push
    // the menu off the screen; a real cut-out or rounded corner takes a few percent.
    float room = 0;
    if (frame && frame->transform().parent())
        if (const auto* parent = frame->transform().parent()->gameObject().GetComponent<RectTransform>())
            room = parent->rect().width;
    if (room <= 0 && frame) room = static_cast<float>(frame->engine().screen().width);
    const int most = static_cast<int>(room * kMaxInsetShare);
    if (room <= 0 || safeSize <= most) return safeSize;
    log.Warning("safe area of " + std::to_string(safeSize) + " px cut to " + std::to_string(most) +
                " px: an inset takes at most an eighth of the width on each side");
    return most;
}

void AdaptScreen::InsetHorizontally(RectTransform& frame, int inset) {
    const float s = static_cast<float>(inset);
    frame.SetOffsetMax({-s, 0.0f});
    frame.SetOffsetMin({s, 0.0f});
}

void AdaptScreen::Start() {
    ClientIdeSystem::Control(ClientIde::ChannelInfo, Weak(this, [](AdaptScreen& self, const ChannelObj& c) {
                                 self.ApplySafeArea(c.safeSize);
                             }));
}

void AdaptScreen::ApplySafeArea(int safeSize) {
    width = SafeInset(safeSize, formTransForm.get(), log());
    if (!formTransForm) {
        log().Warning("AdaptScreen on " + name() + ": no formTransForm to inset");
        return;
    }
    InsetHorizontally(*formTransForm, width);
}

}  // namespace vm
