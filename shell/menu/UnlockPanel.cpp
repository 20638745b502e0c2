// The video unlock of the next level and the panel's two buttons.
#include "shell/menu/UnlockPanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/ui/Button.h"
#include "shell/menu/LevelPanel.h"
#include "shell/menu/MenuButtons.h"
#include "shell/progress/BrawnManager.h"
#include "shell/ui/UIManager.h"

#include <utility>

namespace vm {

void UnlockPanel::Describe(TypeBuilder<UnlockPanel>& t) {
    t.field("unLockBtn", &UnlockPanel::unLockBtn).field("closeBtn", &UnlockPanel::closeBtn);
    t.op("UnLockLevel", &UnlockPanel::UnLockLevel);
}

void UnlockPanel::Init() {
    WireMenuButton(*this, closeBtn, "closeBtn", Weak(this, [](UnlockPanel& self) {
        UIManager::Of(self.engine()).HidePanel<UnlockPanel>();
        PlayButtonSound();
    }));
    WireMenuButton(*this, unLockBtn, "unLockBtn", Weak(this, [](UnlockPanel& self) {
        PlayButtonSound();
        self.UnLockLevel();
    }));
}

// Only sends the request; no progress changes until OnUnlockVideo receives true. The callback
// captures the engine and not the panel, so closing the panel does not cancel the unlock.
void UnlockPanel::UnLockLevel() {
    // The engine outlives the receiver that keeps this callback.
    AdShow::rewardedVideo(VideoPurpose::unLock,
                          [engine = &engine()](bool watched) { OnUnlockVideo(*engine, watched); });
}

void UnlockPanel::OnUnlockVideo(Engine& engine, bool watched) {
    if (!watched) {
        AdShow::AdAlert("解锁关卡失败!", "Unlock level failed!");
        return;
    }
    // Raises the unlocked count by one and saves it, for example from 3 to 4. This must precede
    // SetUnLockingStatus, which enables as many buttons as there are unlocked levels.
    BrawnManager::Instance().NextLevel();
    UIManager& ui = UIManager::Of(engine);
    // A missing level panel costs only the immediate display: the unlock is already stored, and
    // LevelPanel sets its locks from the stored levels in Init.
    if (LevelPanel* levels = ui.GetPanel<LevelPanel>())
        levels->SetUnLockingStatus();
    else
        engine.log().Warning("UnlockPanel: no level panel to show the unlocked level");
    // Goes through the registry by type, since this static method has no panel of its own to
    // close.
    ui.HidePanel<UnlockPanel>();
    AdShow::AdAlert("恭喜成功解锁下一关卡!", "Congratulations on successfully unlocking the next level!");
}

void UnlockPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdCom();
}

// The home ad replaces the one requested by ShowPanel and follows every hide, whether the player
// declined or the unlock succeeded.
void UnlockPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdHome();
}

}  // namespace vm
