// Level selection: the brawn gate of a level start, the lock state from the unlocked levels and the
// pages of level buttons.
#include "shell/menu/LevelPanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/ui/Button.h"
#include "shell/menu/MenuButtons.h"
#include "shell/progress/BrawnManager.h"
#include "shell/ui/UIManager.h"

#include <algorithm>
#include <string>
#include <utility>

namespace vm {

void LevelPanel::Describe(TypeBuilder<LevelPanel>& t) {
    t.field("levelButtons", &LevelPanel::levelButtons)
        .field("pages", &LevelPanel::pages)
        .field("closeBtn", &LevelPanel::closeBtn)
        .field("prevBtn", &LevelPanel::prevBtn)
        .field("nextBtn", &LevelPanel::nextBtn);
    t.op("GetClickLevelID", &LevelPanel::GetClickLevelID)
        .op("UnLocked", &LevelPanel::UnLocked)
        .op("SetUnLockingStatus", &LevelPanel::SetUnLockingStatus)
        .op("LockLevels", &LevelPanel::LockLevels)
        .op("PagePrev", &LevelPanel::PagePrev)
        .op("PageNext", &LevelPanel::PageNext);
}

void LevelPanel::Init() {
    WireMenuButton(*this, closeBtn, "closeBtn", Weak(this, [](LevelPanel& self) {
        UIManager::Of(self.engine()).HidePanel<LevelPanel>();
    }));
    WireMenuButton(*this, prevBtn, "prevBtn", Weak(this, [](LevelPanel& self) { self.PagePrev(); }));
    WireMenuButton(*this, nextBtn, "nextBtn", Weak(this, [](LevelPanel& self) { self.PageNext(); }));
    // Order matters: everything is locked first and the unlocked levels are then opened. The other
    // way round, every button would end up locked.
    LockLevels();
    SetUnLockingStatus();
    pageIndex = 0;
}

// The button and its lock overlay are handled separately, so if one is missing the other is still
// set and the gap is logged.
void LevelPanel::SetLocked(GameObject& levelButton, bool locked) {
    if (auto* button = levelButton.GetComponent<Button>())
        button->interactable = !locked;
    else
        log().Warning("LevelPanel: level button " + levelButton.name + " has no Button");
    if (Transform* lock = levelButton.transform().GetChild(kLockChild))
        lock->gameObject().SetActive(locked);
    else
        log().Warning("LevelPanel: level button " + levelButton.name + " has no lock overlay");
}

void LevelPanel::LockLevels() {
    for (const Ref<GameObject>& level : levelButtons)
        if (GameObject* b = level.get()) SetLocked(*b, true);
}

// Only opens buttons and never locks one, and it relies on levelButtons being in level order, with
// level 1 at index 0.
void LevelPanel::SetUnLockingStatus() {
    // Levels past the last button (all won makes it one more than there are levels) open them all.
    const int levels = BrawnManager::Instance().Levels();
    // With 12 buttons, 5 unlocked levels open indices 0 to 4, and 13 open all 12. The lower bound
    // keeps a negative count from turning into a huge unsigned one.
    const std::size_t open =
        static_cast<std::size_t>(std::clamp(levels, 0, static_cast<int>(levelButtons.size())));
    for (std::size_t i = 0; i < open; ++i)
        if (GameObject* b = levelButtons[i].get()) SetLocked(*b, false);
}

// All checks come before the brawn is taken, so a click that starts nothing costs nothing.
void LevelPanel::GetClickLevelID(int levelID) {
    if (Leaving()) return;
    BrawnManager& progress = BrawnManager::Instance();
    // A button bound to a level that is not in the build would cost a brawn for a load that fails.
    const std::string scene = "Level" + std::to_string(levelID);
    if (!engine().content().HasScene(scene)) {
        log().Warning("LevelPanel: no scene " + scene + " for the button's level " + std::to_string(levelID) +
                      "; nothing starts");
        return;
    }
    const int brawns = progress.Brawns();
    if (brawns <= 0) {
        OpenMenuPanel(engine(), "BrawnPanel", "LevelPanel");
        return;
    }
    progress.SetBrawns(brawns - 1);
    // Set before leaving, so the chosen level is already recorded when the scene change is
    // requested.
    progress.tempLevelId = levelID;
    LeaveTo("LoadScene");
    PlayButtonSound();
}

void LevelPanel::UnLocked() { OpenMenuPanel(engine(), "UnlockPanel", "LevelPanel"); }

// Both pass an index that may lie one outside the range; ShowPage wraps it.
void LevelPanel::PagePrev() { ShowPage(pageIndex - 1); }
void LevelPanel::PageNext() { ShowPage(pageIndex + 1); }

void LevelPanel::ShowPage(int index) {
    const int count = static_cast<int>(pages.size());
    if (count == 0) {
        log().Warning("LevelPanel: no pages to turn");
    } else {
        // In C++ the remainder of a negative number is negative, hence the added count. With 3
        // pages, going back from page 0 gives -1, then 2, the last page; going on from page 2
        // gives 3, then 0.
        pageIndex = (index % count + count) % count;
        // All pages are switched off, not just the previous one, so whatever content left active
        // is hidden too.
        for (const Ref<GameObject>& page : pages)
            if (GameObject* p = page.get()) p->SetActive(false);
        if (GameObject* shown = pages[static_cast<std::size_t>(pageIndex)].get()) shown->SetActive(true);
    }
    // Reached on every page turn, even when there are no pages.
    AdShow::AdCom();
}

void LevelPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdLevelChoose();
}

void LevelPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdHome();
}

}  // namespace vm
