// The loss panel's restart and way home.
#include "shell/levelend/LostPanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/ui/Button.h"
#include "shell/levelend/LevelEndFlow.h"
#include "shell/sound/BKMusic.h"
#include "shell/ui/UIManager.h"

#include <utility>

namespace vm {

void LostPanel::Describe(TypeBuilder<LostPanel>& t) {
    t.field("restartBtn", &LostPanel::restartBtn).field("homeBtn", &LostPanel::homeBtn);
    t.op("Restart", &LostPanel::Restart).op("GoHome", &LostPanel::GoHome);
}

void LostPanel::Init() {
    WireLevelEndButton(engine(), restartBtn, "LostPanel", "restartBtn",
                       Weak(this, [](LostPanel& self) { self.Restart(); }));
    WireLevelEndButton(engine(), homeBtn, "LostPanel", "homeBtn",
                       Weak(this, [](LostPanel& self) { self.GoHome(); }));
}

// The base opens the panel first; the loss sound is skipped when there is no BKMusic, while the
// advertising call is made either way.
void LostPanel::ShowPanel() {
    BasePanel::ShowPanel();
    if (BKMusic* music = BKMusic::Instance()) music->PlaySound("Sounds/Lost");
    AdShow::AdLost();
}

void LostPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdInGame();
}

void LostPanel::Restart() {
    // Once the panel is leaving, a second click must not take another brawn or start another scene
    // change.
    if (Leaving()) return;
    engine().time().timeScale = 1;
    // Refused for lack of brawns, the method ends here: this panel stays open and the scene stays
    // loaded, but the time scale is already back at 1.
    if (!TakeBrawnForLevel(engine())) return;
    LeaveTo("LoadScene");
    UIManager::Of(engine()).HidePanel<LostPanel>();
    AdShow::AdInGame();
}

// Takes no brawn, so the way home is open to a player who has none left.
void LostPanel::GoHome() {
    if (Leaving()) return;
    engine().time().timeScale = 1;
    LeaveTo("MainMenu");
    UIManager::Of(engine()).HidePanel<LostPanel>();
    AdShow::AdHome();
}

}  // namespace vm
