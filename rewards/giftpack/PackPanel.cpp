// The gift pack's claim by video and its three items.
#include "rewards/giftpack/PackPanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Weak.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "rewards/shop/WardrobeKeys.h"
#include "shell/menu/MenuButtons.h"
#include "shell/ui/TipsPanel.h"
#include "shell/ui/UIManager.h"

#include <utility>

namespace vm {

namespace {

struct PackItem {
    WardrobeKind kind;
    int id;
};
// GetAllReward loops over this table, so an added entry is granted without further changes there.
constexpr PackItem kPack[] = {{WardrobeKind::Hat, 5}, {WardrobeKind::Glasses, 3}, {WardrobeKind::Wear, 4}};

}  // namespace

void PackPanel::Describe(TypeBuilder<PackPanel>& t) {
    t.field("closeBtn", &PackPanel::closeBtn)
        .field("getPackBtn", &PackPanel::getPackBtn)
        .field("itemSprite", &PackPanel::itemSprite)
        .field("SavePackGetState", &PackPanel::SavePackGetState)
        .op("GetPackReward", &PackPanel::GetPackReward)
        .op("GetAllReward", &PackPanel::GetAllReward);
}

// Connects both buttons to handlers that receive the panel as `self` instead of capturing `this`,
// then sets the claim button's visibility.
void PackPanel::Init() {
    WireMenuButton(*this, closeBtn, "closeBtn", Weak(this, [](PackPanel& self) {
        UIManager::Of(self.engine()).HidePanel<PackPanel>();
        PlayButtonSound();
    }));
    WireMenuButton(*this, getPackBtn, "getPackBtn", Weak(this, [](PackPanel& self) {
        self.GetPackReward();
        PlayButtonSound();
    }));
    Redraw();
}

// The stored number decides: 0 or less shows the claim button, and anything above 0 hides it. The
// key comes from a field that content can set.
void PackPanel::Redraw() {
    if (Button* claim = getPackBtn.get())
        claim->gameObject().SetActive(engine().store().GetInt(SavePackGetState) <= 0);
}

// The button is worked out again at each showing, from the store's current state. AdCom here is
// matched by AdHome in HidePanel.
void PackPanel::ShowPanel() {
    BasePanel::ShowPanel();
    Redraw();
    AdShow::AdCom();
}

void PackPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdHome();
}

// The reward waits for the video's callback; this method itself grants nothing.
void PackPanel::GetPackReward() {
    log().Debug("获得礼包");
    AdShow::rewardedVideo(VideoPurpose::GetPackItem, Weak(this, [](PackPanel& self, bool watched) {
                              // Nothing is stored on this path, so the claim button stays
                              // available for another try.
                              if (!watched) {
                                  AdShow::AdAlert("获得礼包奖励失败!", "Failed to obtain Package!");
                                  return;
                              }
                              self.GetAllReward();
                          }));
}

void PackPanel::GetAllReward() {
    KeyValueStore& store = engine().store();
    // An item the cat wears stays worn: marking it merely owned would leave the wardrobe showing
    // nothing worn while the cat still wears it.
    for (const PackItem& item : kPack) GrantWardrobeItem(store, item.kind, item.id);
    // The claimed mark is written after the items and before the single Save, which therefore
    // covers both.
    store.SetInt(SavePackGetState, 1);
    store.Save();
    // The tip comes after saving, so a null panel costs only the message, not the reward.
    if (TipsPanel* tips = UIManager::Of(engine()).ShowPanel<TipsPanel>())
        tips->UpdateContext(AdShow::AdFanYi("暑期大礼包", "Summer gift pack"), itemSprite);
    // The mark is now 1, so this hides the claim button at once.
    Redraw();
}

}  // namespace vm
