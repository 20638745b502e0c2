// The level's mischief tasks on the cat controller: the HUD lines, the counting rule and its
// completion messages, the 5 s scratch and open actions, the win test, the win and the score log.
#include "gameplay/cat/CatControl.h"

#include "gameplay/cat/CatTaskLabels.h"

#include "bridge/ads/AdShow.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "shell/levelend/WinPanel.h"
#include "shell/progress/BrawnManager.h"
#include "shell/ui/UIManager.h"

#include <algorithm>
#include <string>

namespace vm {

using namespace cat_labels;

namespace {

constexpr int kTakeButton = 3;  // the last of the HUD's use buttons

}  // namespace

void CatControl::Count(int& counter, int target, bool& done, const char* chinese, const char* english) const {
    if (counter < target) ++counter;
    if (counter == target && !done) {
        done = true;
        ShowCompletion(chinese, english);
    }
}

// ---- counting operations of the props ----

void CatControl::pridatVazy() {
    Count(vases, maxVases, vaseDone, "已完成摧毁花瓶任务!",
          "The task of destroying the vase has been completed");
    WriteLine(2, kVases, vases, maxVases, false);
}

void CatControl::Food() {
    if (kancly) return;  // the office has no food task; its broken things count elsewhere
    Count(food, foodMax, foodDone, "已完成糟蹋食物任务!", "The task of wasting food has been completed");
    WriteLine(3, kFood, food, foodMax, true);
}

void CatControl::cedulee() {
    Count(cedule, ceduleMax, ceduleDone, "已完成敲广告牌任务!",
          "Completed the task of knocking on the billboard");
    WriteLine(2, kBillboards, cedule, ceduleMax, true);
}

void CatControl::rozbitMonitor() {
    Count(monitor, monitorMax, monitorDone, "已完成销毁显示器任务!",
          "The task of destroying the monitor has been completed");
    WriteLine(2, kMonitors, monitor, monitorMax, false);
}

void CatControl::zapalitSklad() {
    Count(sklad, skladMax, skladDone, "已完成燃烧仓库任务!",
          "The task of burning the warehouse has been completed");
    WriteLine(5, kWarehouse, sklad, skladMax, false);
}

void CatControl::BallSlide() {
    Count(ballActual, ballMax, ballDone, "已完成从滑梯上推球任务!",
          "The task of pushing the ball from the slide has been completed");
    WriteLine(0, kSlideBalls, ballActual, ballMax, false);
}

void CatControl::BallFontana() {
    Count(ballPoolActual, ballPoolMax, ballPoolDone, "已完成把球推入水池任务!",
          "The task of pushing the ball into the pool has been completed");
    WriteLine(5, kPoolBalls, ballPoolActual, ballPoolMax, false);
}

void CatControl::odmena() { log().Debug("分数:" + std::to_string(skore)); }

// ---- task rows of the contact rules ----

void CatControl::MouseCaught(GameObject& mouse) {
    mouse.SetActive(false);
    // Mice keep counting past the target: a level may hold more than it asks for.
    ++mysi;
    if (mysi == mysiMax && !mysiDone) {
        mysiDone = true;
        ShowCompletion("已完成抓老鼠任务!", "The mouse catching task has been completed");
    }
    WriteLine(1, kMice, mysi, mysiMax, true);
}

void CatControl::MealTouched(GameObject& meal) {
    meal.tag = "Untagged";
    Count(food, foodMax, foodDone, "已完成糟蹋食物任务!", "The task of wasting food has been completed");
    WriteLine(3, kFood, food, foodMax, true);
    MarkFoodCounted(meal);
}

void CatControl::MysteriousFoodFound(GameObject& chicken) {
    chicken.tag = "Untagged";
    chicken.SetActive(false);
    Count(secretFood, secretFoodMax, secretFoodDone, "已完成获得神秘食物任务!",
          "Completed the task of obtaining mysterious food");
    WriteLine(5, kSecretFood, secretFood, secretFoodMax, true);
}

void CatControl::SpiderTouched(GameObject& spider) {
    if (HitSpider(spider)) {
        ++pavouci;
        WriteLine(1, kSpiders, pavouci, pavouciMax, true);
    }
    if (pavouci == pavouciMax && !pavouciDone) {
        pavouciDone = true;
        ShowCompletion("已完成消灭蜘蛛任务!", "Completed the task of eliminating spiders");
    }
}

void CatControl::BalloonTouched(GameObject& balloon) {
    // The body carries the name; the string below it only lets the balloon go.
    if (balloon.name != "Balonek") {
        ReleaseBalloon(balloon);
        return;
    }
    ++popActual;
    BurstBalloon(balloon);
    if (popActual == popMax && !popDone) {
        popDone = true;
        ShowCompletion("已完成戳爆气球任务!", "The balloon popping task has been completed");
    }
    skore += RandomScore(10, 34);
    popActual = std::min(popActual, popMax);
    WriteLine(1, kBalloons, popActual, popMax, false);
}

void CatControl::RideCounted(GameObject& ride) {
    ride.tag = "Untagged";
    Count(rideActual, rideMax, rideDone, "已完成乘坐旋转木马任务!",
          "Completed the task of riding the carousel");
    WriteLine(2, kRides, rideActual, rideMax, false);
}

void CatControl::TrampolineTouched(GameObject& trampolineObject) {
    // Only the counted trampolines carry this name; renamed, each counts once.
    if (trampolineObject.name != "Arch27_066_21" || trampolineDone) return;
    trampolineObject.name = "Tramp";
    ++trampolineActual;
    if (trampolineActual == trampolineMax) {
        trampolineDone = true;
        ShowCompletion("已完成跳蹦床任务!", "Completed trampoline jumping task");
    }
    WriteLine(4, kTrampolines, trampolineActual, trampolineMax, false);
}

void CatControl::TrashCanHit(GameObject& can) {
    // A done task leaves the rest of the cans as they are, tag and all.
    if (koseDone) return;
    can.tag = "Untagged";
    ++kose;
    if (kose == koseMax) {
        koseDone = true;
        ShowCompletion("已完成敲垃圾桶任务!", "Completed the task of knocking on the trash can");
    }
    WriteLine(3, kTrashCans, kose, koseMax, true);
}

void CatControl::PoleHit(GameObject& pole) {
    if (tyceDone) return;
    pole.tag = "Untagged";
    ++tyce;
    if (tyce == tyceMax) {
        tyceDone = true;
        ShowCompletion("已完成敲前台标杆任务!", "Completed the task of knocking on the front desk benchmark");
    }
    WriteLine(4, kPoles, tyce, tyceMax, true);
}

void CatControl::ScoreObjectZem(GameObject& object) {
    if (auto* sound = object.GetComponent<AudioSource>()) sound->Play();
    object.tag = "Untagged";
    skore += market ? RandomScore(7, 19) : RandomScore(10, 34);
}

// ---- scratch and open actions ----

void CatControl::SetCameras(bool closeUp) const {
    if (kamery.size() < 2 || !kamery[0] || !kamery[1]) {
        WarnOnce("cameras", "CatControl: kamery needs the follow and the close-up camera");
        return;
    }
    kamery[0]->SetActive(!closeUp);
    kamery[1]->SetActive(closeUp);
}

void CatControl::StartAction(const char* state, int hideUpTo) {
    SetCameras(true);
    Play(state);
    for (int i = 0; i <= hideUpTo; ++i) ShowUseButton(i, false);
}

void CatControl::EndAction() {
    Play("A_idle");
    SetCameras(false);
    ShowUseButton(1, true);
    ShowUseButton(2, true);
}

void CatControl::skrabani() {
    StartAction("A_eat", 2);
    // Renamed, it no longer matches its name rule: each object is scratched once.
    if (kolidujiciObjekt) kolidujiciObjekt->name = "xx";
    Invoke("skrabani2", kActionSeconds);
    AdShow::AdInGame();
}

void CatControl::skrabani2() {
    if (koberec) {
        Count(koberce, koberceMax, koberceDone, "已完成抓破地毯任务!",
              "Completed the task of breaking the carpet");
        WriteLine(0, kCarpets, koberce, koberceMax, true);
        koberec = false;
    }
    if (kreslo) {
        Count(armchair, armchairMax, armChairDone, "已完成抓坏沙发椅子任务!",
              "Completed the task of grabbing damaged sofas and chairs");
        WriteLine(4, kChairs, armchair, armchairMax, true);
        kreslo = false;
    }
    if (kopirkaTrigger) {
        RunWaterTank(kolidujiciObjekt.get());
        Count(kopirka, kopirkaMax, kopirkaDone, "已完成销毁打印机任务!",
              "The printer destruction task has been completed");
        WriteLine(3, kPrinters, kopirka, kopirkaMax, true);
        kopirkaTrigger = false;
    }
    EndAction();
}

void CatControl::otevreniPokladny() {
    StartAction("D_chodai", kTakeButton);
    // Untagged, the register can neither be left nor found again by its tag.
    if (kolidujiciObjekt) kolidujiciObjekt->tag = "Untagged";
    Invoke("zavreniPokladny", kActionSeconds);
    AdShow::AdInGame();
}

void CatControl::zavreniPokladny() {
    // Without a register nothing is counted, but the view must come back: the joystick and jump
    // button are hidden until EndAction.
    if (pokladna) {
        Count(pokladnyCount, pokladnyCountMax, pokladnyDone, "已完成打开收银机任务!",
              "Completed the task of opening the cash register");
        WriteLine(0, kCashRegisters, pokladnyCount, pokladnyCountMax, true);
        pokladna = false;
    } else {
        log().Debug("CatControl: the opening ended away from a cash register; nothing counted");
    }
    EndAction();
}

void CatControl::otevreniVody() {
    if (!kancly) return;
    pohyb2();
    StartAction("D_chodai", kTakeButton);
    if (kolidujiciObjekt) kolidujiciObjekt->tag = "Untagged";
    Invoke("zavreniVody", kActionSeconds);
}

void CatControl::zavreniVody() {
    if (CoolerTrigger) {
        RunWaterTank(kolidujiciObjekt.get());
        Count(Cooler, CoolerMax, CoolerDone, "已完成打开饮水机任务!",
              "The task of opening the water dispenser has been completed");
        WriteLine(0, kDispensers, Cooler, CoolerMax, true);
        CoolerTrigger = false;
    } else {
        log().Debug("CatControl: the opening ended away from a water dispenser; nothing counted");
    }
    EndAction();
}

void CatControl::takeButtonDown() {
    // The take button shows at cash registers and at the office's water dispensers alike.
    if (kancly && CoolerTrigger)
        otevreniVody();
    else
        otevreniPokladny();
}

// ---- win ----

bool CatControl::LevelTasksDone() const {
    if (market) return mysiDone && pokladnyDone && ceduleDone && koseDone && tyceDone && secretFoodDone;
    if (kancly) return CoolerDone && pavouciDone && monitorDone && kopirkaDone && armChairDone && skladDone;
    const bool house = vaseDone && mysiDone && armChairDone && koberceDone && foodDone;
    const bool park = ballDone && popDone && trampolineDone && rideDone && ballPoolDone && foodDone;
    return house || park;
}

void CatControl::GameWin() {
    ShowUseButton(1, false);
    ShowUseButton(2, false);
    log().Debug("游戏胜利得分:" + std::to_string(skore));
    BrawnManager& progress = BrawnManager::Instance();
    const int before = progress.Coins();
    progress.AddCoins(skore);
    Play("A_idle");
    // What the wallet really gained, should the store ever hold back part of it.
    if (WinPanel* win = UIManager::Of(engine()).ShowPanel<WinPanel>())
        win->ShowResult(skore, progress.Coins() - before);
}

void CatControl::lidiZnova() { cooldownNaLidi = false; }

}  // namespace vm
