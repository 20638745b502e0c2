/*
 * Carries a scene change through the loading screen. ShowPanel puts the screen in its starting
 * state, then GoMain requests the ad and picture and starts the inherited bar, whose completion
 * runs the caller's action. ShowPanel comes first because FillBar fades from the colours it finds.
 */
#include "shell/scenes/LoadPanel.h"

#include "bridge/ClientIde.h"
#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "shell/ui/UIManager.h"

namespace vm {

namespace {
constexpr const char* kNoPicture = "未获得加载页面图片";
}  // namespace

void LoadPanel::Describe(TypeBuilder<LoadPanel>&) {}

void LoadPanel::ShowPanel() {
    CancelHide();
    gameObject().SetActive(true);
    ResetScreen();
}

void LoadPanel::GoMain(std::function<void()> action) {
    AdShow::AdLoad();
    log().Debug(kNoPicture);
    ClientIdeSystem::Control(ClientIde::Img, kPictureNumber,
                             Weak(this, [](LoadPanel& self, Picture p) { self.ShowPicture(p, kNoPicture); }));
    // White at once: the template's own loading picture shows until the native one arrives.
    SetBackground(1);
    StartCoroutine(FillBar([this, action = std::move(action)] {
        // An empty action is skipped, but the panel still closes and the loading ad still ends.
        if (action) action();
        UIManager::Of(engine()).HidePanel<LoadPanel>();
        AdShow::AdLoadEnd();
    }));
}

}  // namespace vm
