// Level selection: the nine levels as buttons over pages. Unlocked levels start for one brawn
// through the loading scene; locked ones show a lock that offers the video unlock.
#pragma once

#include "shell/ui/BasePanel.h"

#include <functional>
#include <vector>

namespace vm {

class Button;

class LevelPanel : public BasePanel {
    VM_COMPONENT(LevelPanel, BasePanel)
public:
    static void Describe(TypeBuilder<LevelPanel>& t);
    /// Child index of a level button's lock overlay.
    static constexpr int kLockChild = 1;

    /// One per level in level order; each has a Button and its lock overlay as child kLockChild.
    std::vector<Ref<GameObject>> levelButtons;
    std::vector<Ref<GameObject>> pages;
    Ref<Button> closeBtn;
    Ref<Button> prevBtn;
    Ref<Button> nextBtn;

    /// A level button's click (bound in the template with its level number): spends a brawn and
    /// loads the level through the loading scene; without brawns opens the stamina panel instead.
    void GetClickLevelID(int levelID);
    /// The lock's click: offers the video unlock.
    void UnLocked();
    /// Every level locked: buttons not interactable, locks shown.
    void LockLevels();
    /// The first Levels buttons (never past the last) interactable, their locks hidden.
    void SetUnLockingStatus();
    /// The page before / after the current one, wrapping around.
    void PagePrev();
    void PageNext();

    /// Close, page buttons; the lock state from the unlocked levels; the first page.
    void Init() override;
    /// Fade-in, then the level-choice ad.
    void ShowPanel() override;
    /// Fade-out, then the home ad.
    void HidePanel(std::function<void()> cellBack) override;

private:
    void ShowPage(int index);
    void SetLocked(GameObject& levelButton, bool locked);

    int pageIndex = 0;
};

}  // namespace vm
