// The win panel's unlocking and its three ways on.
#include "shell/levelend/WinPanel.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeSystem.h"
#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/levelend/LevelEndFlow.h"
#include "shell/progress/BrawnManager.h"
#include "shell/sound/BKMusic.h"
#include "shell/ui/MsgPanel.h"
#include "shell/ui/UIManager.h"

#include <string>
#include <utility>

namespace vm {

void WinPanel::Describe(TypeBuilder<WinPanel>& t) {
    t.field("restartBtn", &WinPanel::restartBtn)
        .field("homeBtn", &WinPanel::homeBtn)
        .field("nextBtn", &WinPanel::nextBtn)
        .field("score", &WinPanel::score)
        .field("coins", &WinPanel::coins);
    t.op("Next", &WinPanel::Next).op("Restart", &WinPanel::Restart).op("GoHome", &WinPanel::GoHome);
}

void WinPanel::Init() {
    WireLevelEndButton(engine(), restartBtn, "WinPanel", "restartBtn",
                       Weak(this, [](WinPanel& self) { self.Restart(); }));
    WireLevelEndButton(engine(), homeBtn, "WinPanel", "homeBtn",
                       Weak(this, [](WinPanel& self) { self.GoHome(); }));
    WireLevelEndButton(engine(), nextBtn, "WinPanel", "nextBtn",
                       Weak(this, [](WinPanel& self) { self.Next(); }));
}

// The unlock happens on opening, not on a button click, so the new level is kept whichever way the
// player leaves. It also means that each call counts as a win.
void WinPanel::ShowPanel() {
    // A completion message still open would frame the win board with its own edges.
    UIManager& panels = UIManager::Of(engine());
    if (panels.Find(MsgPanel::kTypeName)) panels.HidePanel<MsgPanel>();
    BasePanel::ShowPanel();
    if (BKMusic* music = BKMusic::Instance()) music->PlaySound("Sounds/Win");
    // tempLevelId is the level being played. With 4 levels unlocked, winning level 4 passes the
    // test below and unlocks another; winning level 2 again does not.
    BrawnManager& progress = BrawnManager::Instance();
    // Only winning the highest unlocked level unlocks another; replaying an earlier one does not.
    if (progress.tempLevelId >= progress.Levels()) progress.NextLevel();
    // Logged after the possible unlock, so the number already includes a level just opened.
    log().Debug("Level:" + std::to_string(progress.Levels()));
    ClientIdeSystem::Control(ClientIde::ReqOperate, kOperateIndex);
    AdShow::AdWin();
}

// The two labels are filled independently, so one missing in content does not hide the other. A
// score of 120 and 30 coins show as "Score: 120" and "+30". Nothing is credited here; the values
// are only displayed.
void WinPanel::ShowResult(int runScore, int coinsPaid) {
    if (score)
        score->text = AdShow::AdFanYi("得分: ", "Score: ") + std::to_string(runScore);
    else
        log().Warning("WinPanel: no score label, the run's score is not shown");
    if (coins)
        coins->text = "+" + std::to_string(coinsPaid);
    else
        log().Warning("WinPanel: no coins label, the coins paid are not shown");
}

void WinPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdInGame();
}

// The target comes from the unlocked levels, not from the level just played: with 6 unlocked,
// winning level 2 again leads to level 6, not 3.
void WinPanel::Next() {
    if (Leaving()) return;
    engine().time().timeScale = 1;
    // The gate comes before tempLevelId is changed, so a refused attempt leaves the current level
    // selected for a later Restart.
    if (!TakeBrawnForLevel(engine())) return;
    BrawnManager& progress = BrawnManager::Instance();
    // The highest unlocked level, which the win just unlocked; past the last level it starts over.
    progress.tempLevelId = progress.Levels() >= kLastLevel ? 1 : progress.Levels();
    LeaveTo("LoadScene");
    AdShow::AdInGame();
}

// Does not write tempLevelId, unlike Next; that is what keeps the attempt on the same level.
void WinPanel::Restart() {
    if (Leaving()) return;
    engine().time().timeScale = 1;
    if (!TakeBrawnForLevel(engine())) return;
    LeaveTo("LoadScene");
    AdShow::AdInGame();
}

void WinPanel::GoHome() {
    if (Leaving()) return;
    engine().time().timeScale = 1;
    LeaveTo("LoadHomeScene");
    AdShow::AdHome();
}

}  // namespace vm
