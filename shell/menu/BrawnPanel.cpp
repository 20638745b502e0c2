// The stamina offer: its video purpose, grant and toasts.
#include "shell/menu/BrawnPanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "shell/menu/MainPanel.h"
#include "shell/progress/BrawnManager.h"
#include "shell/ui/UIManager.h"

namespace vm {

namespace {

// Takes the engine instead of a panel, so the grant does not depend on the offer panel. The brawns
// are added before the menu refreshes its display, and without a menu panel only the count
// changes.
void GrantBrawns(Engine& engine) {
    BrawnManager::Instance().AddBrawns(BrawnPanel::kBrawns);
    if (MainPanel* menu = UIManager::Of(engine).GetPanel<MainPanel>()) menu->ChangeBrawn();
}

}  // namespace

// The toasts spell out the amount as plain text; a change of kBrawns needs the same change in both
// success messages.
const TopUpPanel::Offer BrawnPanel::kOffer{
    .panel = "BrawnPanel",
    .purpose = VideoPurpose::Brawns,
    .grant = GrantBrawns,
    .successCh = "恭喜成功领取10体力!",
    .successEn = "Congratulations on successfully get 10 brawns!",
    .failureCh = "领取体力失败!",
    .failureEn = "Failed to collect brawns!",
};

void BrawnPanel::Describe(TypeBuilder<BrawnPanel>& t) { t.op("GetBrawn", &BrawnPanel::GetBrawn); }

void BrawnPanel::GetBrawn() { RequestVideo(kOffer); }

}  // namespace vm
