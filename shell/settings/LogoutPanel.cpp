/*
 * Turns the two answers of the logout question into calls: no hides the panel through UIManager,
 * yes goes through LogoutGame to AdShow. Showing and hiding run the base fade and each request an
 * ad as well.
 */
#include "shell/settings/LogoutPanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/ui/Button.h"
#include "shell/menu/MenuButtons.h"
#include "shell/ui/UIManager.h"

#include <utility>

namespace vm {

void LogoutPanel::Describe(TypeBuilder<LogoutPanel>& t) {
    t.field("noBtn", &LogoutPanel::noBtn).field("yesBtn", &LogoutPanel::yesBtn);
    t.op("LogoutGame", &LogoutPanel::LogoutGame);
}

void LogoutPanel::Init() {
    WireMenuButton(*this, noBtn, "noBtn", Weak(this, [](LogoutPanel& self) {
        PlayButtonSound();
        UIManager::Of(self.engine()).HidePanel<LogoutPanel>();
    }));
    WireMenuButton(*this, yesBtn, "yesBtn", Weak(this, [](LogoutPanel& self) {
        PlayButtonSound();
        self.LogoutGame();
    }));
}

void LogoutPanel::LogoutGame() { AdShow::AdLogout(); }

void LogoutPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdCom();
}

// The base call only starts the fade-out, so AdHome is requested while the panel is still fading;
// cellBack runs later, from the base class.
void LogoutPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdHome();
}

}  // namespace vm
