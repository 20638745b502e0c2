/*
 * Offers the side-bar view with two buttons that both end in hiding the panel; okBtm requests the
 * view from AdShow first. Each showing also requests the in-game ad, right after the base fade-in
 * has started.
 */
#include "shell/settings/SidebarPanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/ui/Button.h"
#include "shell/menu/MenuButtons.h"
#include "shell/ui/UIManager.h"

namespace vm {

void SidebarPanel::Describe(TypeBuilder<SidebarPanel>& t) {
    t.field("okBtm", &SidebarPanel::okBtm).field("closeBtn", &SidebarPanel::closeBtn);
}

void SidebarPanel::Init() {
    WireMenuButton(*this, okBtm, "okBtm", Weak(this, [](SidebarPanel& self) {
        PlayButtonSound();
        // The request goes out before the panel is hidden, and the panel closes without waiting
        // for a result.
        AdShow::AdSideBar();
        UIManager::Of(self.engine()).HidePanel<SidebarPanel>();
    }));
    WireMenuButton(*this, closeBtn, "closeBtn", Weak(this, [](SidebarPanel& self) {
        PlayButtonSound();
        UIManager::Of(self.engine()).HidePanel<SidebarPanel>();
    }));
}

void SidebarPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdInGame();
}

}  // namespace vm
