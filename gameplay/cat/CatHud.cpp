// The cat controller's side of the level HUD: the six task lines and their opening texts, the use
// and skate buttons, the jump charge and the completion messages.
#include "gameplay/cat/CatControl.h"

#include "gameplay/cat/CatTaskLabels.h"
#include "gameplay/cat/LevelHud.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/ui/MsgPanel.h"
#include "shell/ui/UIManager.h"

#include <string>

namespace vm {

using namespace cat_labels;

namespace {

// Replaces the header's default foodMax of 7 in "Level1" and "Level3"; InitTaskHud assigns it.
constexpr int kBigFoodTarget = 19;  // the shop and the park have much more food lying about

/// The label in the player's language: Chinese players keep the lines they know.
std::string Label(const TaskLabel& label) { return AdShow::AdFanYi(label.chinese, label.english); }

}  // namespace

// Returns null both when no panel of that name is found and when the one found is not a LevelHud,
// so each helper below tests the result before using it.
LevelHud* CatControl::Hud() const {
    auto* hud = dynamic_cast<LevelHud*>(UIManager::Of(engine()).Find(LevelHud::kPanelName));
    // The fixed key "hud" keeps this to one log line, however many helpers ask while the panel is
    // absent.
    if (!hud) WarnOnce("hud", "CatControl: no GamePanel open; the task lines and buttons stay as they are");
    return hud;
}

void CatControl::SetMission(int line, const std::string& text) const {
    LevelHud* hud = Hud();
    if (!hud) return;
    Text* mission = hud->MissionLine(line);
    if (!mission) {
        // The row number is part of the key, so missing rows 3 and 4 are logged once each instead
        // of the first one silencing the second.
        WarnOnce("mission" + std::to_string(line), "CatControl: GamePanel has no missions[" +
                                                       std::to_string(line) + "]; that line is not shown");
        return;
    }
    mission->text = text;
}

void CatControl::ShowUseButton(int index, bool show) const {
    LevelHud* hud = Hud();
    if (!hud) return;
    GameObject* button = hud->UseButton(index);
    if (!button) {
        WarnOnce("use" + std::to_string(index),
                 "CatControl: GamePanel has no useButtons[" + std::to_string(index) + "]");
        return;
    }
    button->SetActive(show);
}

void CatControl::ShowSkateButton(int index, bool show) const {
    LevelHud* hud = Hud();
    if (!hud) return;
    GameObject* button = hud->SkateButton(index);
    if (!button) {
        // The "skate" prefix keeps these keys apart from the "use" ones: both button lists may
        // lack index 0, and each gap is still logged.
        WarnOnce("skate" + std::to_string(index),
                 "CatControl: GamePanel has no skateButtons[" + std::to_string(index) + "]");
        return;
    }
    button->SetActive(show);
}

void CatControl::SetJumpFill(float amount) const {
    LevelHud* hud = Hud();
    // The amount is passed on unclamped. zacatekSkok draws the charge before testing it against 1,
    // so a charge of 0.9 that grows by 0.2 arrives here as 1.1. A panel without a fill image is
    // skipped without a log line.
    if (Image* fill = hud ? hud->JumpFill() : nullptr) fill->SetFillAmount(amount);
}

void CatControl::InitTaskHud() {
    // Clearing comes first because the last branch below fills only rows 0 to 4; without it row 5
    // would keep its earlier text.
    for (int i = 0; i < LevelHud::kMissionLines; ++i) SetMission(i, "");
    const std::string& scene = engine().activeScene().name;
    // Must run before the rows are built, or the food row of "Level3" would show 7 instead of 19.
    // The target is raised even when no panel is open, since only the SetMission calls depend on
    // the HUD.
    if (scene == "Level1" || scene == "Level3") foodMax = kBigFoodTarget;
    if (scene == "Level1") {
        SetMission(0, TaskLine(Label(kCashRegisters), pokladnyCount, pokladnyCountMax));
        SetMission(1, TaskLine(Label(kMice), mysi, mysiMax));
        SetMission(2, TaskLine(Label(kBillboards), cedule, ceduleMax));
        SetMission(3, TaskLine(Label(kTrashCans), kose, koseMax));
        SetMission(4, TaskLine(Label(kPoles), tyce, tyceMax));
        SetMission(5, TaskLine(Label(kSecretFoodStart), secretFood, secretFoodMax));
    } else if (scene == "Level2") {
        SetMission(0, TaskLine(Label(kDispensers), Cooler, CoolerMax));
        SetMission(1, TaskLine(Label(kSpiders), pavouci, pavouciMax));
        SetMission(2, TaskLine(Label(kMonitors), monitor, monitorMax));
        SetMission(3, TaskLine(Label(kPrinters), kopirka, kopirkaMax));
        SetMission(4, TaskLine(Label(kChairs), armchair, armchairMax));
        SetMission(5, TaskLine(Label(kWarehouse), sklad, skladMax));
    } else if (scene == "Level3") {
        SetMission(0, TaskLine(Label(kSlideBalls), ballActual, ballMax));
        SetMission(1, TaskLine(Label(kBalloons), popActual, popMax));
        SetMission(2, TaskLine(Label(kRides), rideActual, rideMax));
        SetMission(3, TaskLine(Label(kFood), food, foodMax));
        SetMission(4, TaskLine(Label(kTrampolines), trampolineActual, trampolineMax));
        SetMission(5, TaskLine(Label(kPoolBalls), ballPoolActual, ballPoolMax));
    } else {
        // Any scene name other than the three above lands here, with five tasks and foodMax left
        // as it was.
        SetMission(0, TaskLine(Label(kCarpets), koberce, koberceMax));
        SetMission(1, TaskLine(Label(kMice), mysi, mysiMax));
        SetMission(2, TaskLine(Label(kVasesStart), vases, maxVases));
        SetMission(3, TaskLine(Label(kFood), food, foodMax));
        SetMission(4, TaskLine(Label(kChairs), armchair, armchairMax));
    }
}

// Rewrites one row from the counter's current value. With singlePlayerOnly false the row is
// written in both modes; with it true, any typhry other than 1, including the initial 0, leaves
// the row alone. InitTaskHud bypasses this test, so opening texts appear in multiplayer too.
void CatControl::WriteLine(int line, const TaskLabel& label, int counter, int target,
                           bool singlePlayerOnly) const {
    // In multiplayer the shared score board replaces these lines; the counters still run.
    if (singlePlayerOnly && !single()) return;
    SetMission(line, TaskLine(Label(label), counter, target));
}

void CatControl::ShowCompletion(const char* chinese, const char* english) const {
    MsgPanel* msg = UIManager::Of(engine()).ShowPanel<MsgPanel>();
    if (!msg || !msg->message) {
        // Logged on each failure rather than through WarnOnce; Count asks for a message only the
        // first time a target is reached, so repeats stay few. The English text identifies the
        // task whichever language the player uses.
        log().Warning(std::string("CatControl: no MsgPanel text for the completion message '") + english +
                      "'");
        return;
    }
    msg->message->text = AdShow::AdFanYi(chinese, english);
}

}  // namespace vm
