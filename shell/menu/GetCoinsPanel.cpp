// The coin offer: its video purpose, grant and toasts. The grant refreshes the menu's coins and the
// wardrobe's, which shows the balance too.
#include "shell/menu/GetCoinsPanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "shell/menu/MainPanel.h"
#include "shell/progress/BrawnManager.h"
#include "shell/ui/UIManager.h"

namespace vm {

namespace {

constexpr const char* kShopPanel = "ShopPanel";

void GrantCoins(Engine& engine) {
    BrawnManager::Instance().AddCoins(GetCoinsPanel::kCoins);
    UIManager& ui = UIManager::Of(engine);
    if (MainPanel* menu = ui.GetPanel<MainPanel>()) menu->ChangeCoins();
    // The wardrobe is reached by name: it refreshes its balance through its own ChangeCoins.
    if (!engine.content().HasResource(UIManager::kTemplateFolder + std::string(kShopPanel))) return;
    BasePanel* shop = ui.GetPanel(kShopPanel);
    if (!shop) return;
    if (const OperationInfo* refresh = shop->Type().FindOperation("ChangeCoins"))
        refresh->call(*shop, {});
    else
        engine.log().Warning("GetCoinsPanel: ShopPanel has no ChangeCoins; its balance stays as it was");
}

}  // namespace

const TopUpPanel::Offer GetCoinsPanel::kOffer{
    .panel = "GetCoinsPanel",
    .purpose = VideoPurpose::Coins,
    .grant = GrantCoins,
    .successCh = "恭喜成功领取2000金币!",
    .successEn = "Congratulations on successfully get 2000 coins!",
    .failureCh = "领取金币失败!",
    .failureEn = "Failed to collect coins!",
};

void GetCoinsPanel::Describe(TypeBuilder<GetCoinsPanel>& t) { t.op("GetCoins", &GetCoinsPanel::GetCoins); }

void GetCoinsPanel::GetCoins() { RequestVideo(kOffer); }

}  // namespace vm
