/*
 * Asks the player before quitting. ShowPanel leaves the choice to AdShow::AdQuitFrom, which gets
 * one callback that opens this panel and one that goes straight to ExitGame. On the panel, noBtn
 * only closes it and yesBtn also ends in ExitGame.
 */
#include "shell/settings/ExitPanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/ui/Button.h"
#include "shell/menu/MenuButtons.h"
#include "shell/ui/UIManager.h"

namespace vm {

void ExitPanel::Describe(TypeBuilder<ExitPanel>& t) {
    t.field("noBtn", &ExitPanel::noBtn).field("yesBtn", &ExitPanel::yesBtn);
    t.op("ExitGame", &ExitPanel::ExitGame);
}

void ExitPanel::Init() {
    WireMenuButton(*this, noBtn, "noBtn", Weak(this, [](ExitPanel& self) {
        PlayButtonSound();
        UIManager::Of(self.engine()).HidePanel<ExitPanel>();
    }));
    WireMenuButton(*this, yesBtn, "yesBtn", Weak(this, [](ExitPanel& self) {
        PlayButtonSound();
        self.ExitGame();
    }));
}

void ExitPanel::ShowPanel() {
    AdShow::AdQuitFrom(Weak(this,
                            [](ExitPanel& self) {
                                AdShow::AdCom();
                                // The qualified name calls the base version; a plain ShowPanel()
                                // would dispatch back to this override and ask AdQuitFrom again.
                                self.BasePanel::ShowPanel();
                            }),
                       Weak(this, [](ExitPanel& self) { self.ExitGame(); }));
}

// Can run without the panel having been opened, through the second callback of ShowPanel.
void ExitPanel::ExitGame() {
    UIManager::Of(engine()).HidePanel<ExitPanel>();
    AdShow::AdQuit();
}

}  // namespace vm
