// The stamina top-up: 10 brawns for a rewarded video. Opens from the menu's brawn button and
// whenever a level start or restart finds no brawn left.
#pragma once

#include "shell/menu/TopUpPanel.h"

namespace vm {

class BrawnPanel : public TopUpPanel {
    VM_COMPONENT(BrawnPanel, TopUpPanel)
public:
    static void Describe(TypeBuilder<BrawnPanel>& t);
    /// Brawns a watched video gives; rewards have no ceiling.
    static constexpr int kBrawns = 10;
    static const Offer kOffer;

    /// Asks for the rewarded video "Brawns".
    void GetBrawn();

protected:
    void RequestOffer() override { GetBrawn(); }
};

}  // namespace vm
