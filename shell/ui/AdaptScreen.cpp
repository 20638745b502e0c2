// The horizontal safe-area inset: requested from the native side before the first frame.
#include "shell/ui/AdaptScreen.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeSystem.h"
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

int AdaptScreen::SafeInset(int safeSize, Log& log) {
    if (safeSize >= 0) return safeSize;
    log.Warning("safe area of " + std::to_string(safeSize) + " px ignored: no inset");
    return 0;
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
    width = SafeInset(safeSize, log());
    if (!formTransForm) {
        log().Warning("AdaptScreen on " + name() + ": no formTransForm to inset");
        return;
    }
    InsetHorizontally(*formTransForm, width);
}

}  // namespace vm
