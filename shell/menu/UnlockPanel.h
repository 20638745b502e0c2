// The offer to unlock the next level without playing it: a completed rewarded video unlocks it,
// and the level panel shows it clickable at once.
#pragma once

#include "shell/ui/BasePanel.h"

#include <functional>

namespace vm {

class Button;
class Engine;

class UnlockPanel : public BasePanel {
    VM_COMPONENT(UnlockPanel, BasePanel)
public:
    static void Describe(TypeBuilder<UnlockPanel>& t);

    Ref<Button> unLockBtn;
    Ref<Button> closeBtn;

    /// Asks for the rewarded video "unLock"; its answer unlocks the next level (or toasts the
    /// failure and leaves the panel open).
    void UnLockLevel();
    /// What a video answer does. It needs no live panel: a video watched to the end unlocks even
    /// if the panel was closed meanwhile.
    static void OnUnlockVideo(Engine& engine, bool watched);

    void Init() override;
    /// Fade-in, then the general native ad.
    void ShowPanel() override;
    /// Fade-out, then the home ad.
    void HidePanel(std::function<void()> cellBack) override;
};

}  // namespace vm
