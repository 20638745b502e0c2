// The pause panel's freeze and its three ways on.
#include "shell/levelend/PausePanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/ui/Button.h"
#include "shell/levelend/LevelEndFlow.h"
#include "shell/ui/UIManager.h"

#include <utility>

namespace vm {

void PausePanel::Describe(TypeBuilder<PausePanel>& t) {
    t.field("restartBtn", &PausePanel::restartBtn)
        .field("homeBtn", &PausePanel::homeBtn)
        .field("resumeBtn", &PausePanel::resumeBtn);
    t.op("Resume", &PausePanel::Resume).op("Restart", &PausePanel::Restart).op("GoHome", &PausePanel::GoHome);
}

void PausePanel::Init() {
    WireLevelEndButton(engine(), restartBtn, "PausePanel", "restartBtn",
                       Weak(this, [](PausePanel& self) { self.Restart(); }));
    WireLevelEndButton(engine(), homeBtn, "PausePanel", "homeBtn",
                       Weak(this, [](PausePanel& self) { self.GoHome(); }));
    WireLevelEndButton(engine(), resumeBtn, "PausePanel", "resumeBtn",
                       Weak(this, [](PausePanel& self) { self.Resume(); }));
}

void PausePanel::ShowPanel() {
    BasePanel::ShowPanel();
    // The fade-in runs on real time, so the panel still opens in the frozen level.
    engine().time().timeScale = 0;
    AdShow::AdPause();
}

void PausePanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    // The fade-out runs on game time: frozen, the panel would never finish closing.
    engine().time().timeScale = 1;
    AdShow::AdInGame();
}

void PausePanel::Resume() { UIManager::Of(engine()).HidePanel<PausePanel>(); }

void PausePanel::Restart() {
    if (Leaving()) return;
    // First, so that without brawns the level runs again behind the stamina panel.
    engine().time().timeScale = 1;
    if (!TakeBrawnForLevel(engine())) return;
    LeaveTo("LoadScene");
    UIManager::Of(engine()).HidePanel<PausePanel>();
    AdShow::AdInGame();
}

void PausePanel::GoHome() {
    if (Leaving()) return;
    engine().time().timeScale = 1;
    LeaveTo("LoadHomeScene");
    AdShow::AdHome();
}

}  // namespace vm
