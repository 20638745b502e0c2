// The coin top-up: 2000 coins for a rewarded video. Opens from the menu's coin button and whenever
// a purchase finds too few coins.
#pragma once

#include "shell/menu/TopUpPanel.h"

namespace vm {

class GetCoinsPanel : public TopUpPanel {
    VM_COMPONENT(GetCoinsPanel, TopUpPanel)
public:
    static void Describe(TypeBuilder<GetCoinsPanel>& t);
    static constexpr int kCoins = 2000;
    static const Offer kOffer;

    /// Asks for the rewarded video "Coins".
    void GetCoins();

protected:
    void RequestOffer() override { GetCoins(); }
};

}  // namespace vm
