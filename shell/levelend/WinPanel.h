// The panel shown when every task of a level is done: unlocks the next level when the highest one
// was won, and offers the next level, a restart or the way home.
#pragma once

#include "shell/ui/BasePanel.h"

namespace vm {

class Button;
class Text;

class WinPanel : public BasePanel {
    VM_COMPONENT(WinPanel, BasePanel)
public:
    static void Describe(TypeBuilder<WinPanel>& t);
    /// The operation index sent with "onReqOperate" when the panel opens.
    static constexpr int kOperateIndex = 3;
    /// From this many unlocked levels on, Next starts again at level 1.
    static constexpr int kLastLevel = 10;

    Ref<Button> restartBtn;
    Ref<Button> homeBtn;
    Ref<Button> nextBtn;
    /// The run's score and the coins it paid, filled in by ShowResult.
    Ref<Text> score;
    Ref<Text> coins;

    /// Shows what the run earned: its score and the coins credited for it, in the player's
    /// language.
    void ShowResult(int runScore, int coinsPaid);

    /// Costs a brawn; starts the highest unlocked level (level 1 once all are unlocked).
    void Next();
    /// Costs a brawn; starts the same level again.
    void Restart();
    void GoHome();

    void Init() override;
    /// Fade-in, the win sound; winning the highest unlocked level unlocks the next one. The last
    /// task message goes: the win takes its place.
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;
};

}  // namespace vm
