// The wardrobe shop: lists the skins, hats, glasses and wear, sells them for coins and puts one
// owned item of each kind on the cat. What it sells and wears lives in the store under the keys
// of WardrobeKeys.h; the menu cat shows a change at once, the level cat from the next level.
#pragma once

#include "rewards/shop/ShopItem.h"
#include "shell/ui/BasePanel.h"

#include <functional>
#include <string>
#include <vector>

namespace vm {

class Button;
class MenuScene;
class Text;

class ShopPanel : public BasePanel {
    VM_COMPONENT(ShopPanel, BasePanel)
public:
    static void Describe(TypeBuilder<ShopPanel>& t);

    std::string SaveSkinName = "VelmoraItemSkin";
    std::string SaveCurrentSkinName = SelectionKey(WardrobeKind::Skin);
    std::string SaveHatName = "VelmoraItemHat";
    std::string SaveCurrentHatName = SelectionKey(WardrobeKind::Hat);
    std::string SaveGlassesName = "VelmoraItemGlasses";
    std::string SaveCurrentGlassesName = SelectionKey(WardrobeKind::Glasses);
    std::string SaveWearName = "VelmoraItemWear";
    std::string SaveCurrentWearName = SelectionKey(WardrobeKind::Wear);

    Ref<Text> coins;
    Ref<Button> closeBtn;
    Ref<Button> roleBtn;  ///< the skin tab
    Ref<Button> wearBtn;  ///< the accessories tab
    Ref<Button> getCoinsBtn;
    Ref<GameObject> roleForm;
    Ref<GameObject> wearForm;
    Ref<GameObject> hatChange;  ///< highlights of the three accessory sub-tabs
    Ref<GameObject> glassesChange;
    Ref<GameObject> wearChange;
    Ref<GameObject> hatItemsObj;
    Ref<GameObject> glassesItemsObj;
    Ref<GameObject> wearItemsObj;
    std::vector<Ref<SkinItem>> skinItems;  ///< the catalogue, entry n being item id n
    std::vector<Ref<HatItem>> hatItems;
    std::vector<Ref<GlassesItem>> glassesItems;
    std::vector<Ref<WearItem>> wearItems;
    Ref<MenuScene> menuScene;

    void Init() override;
    /// Fade-in, then the general native ad.
    void ShowPanel() override;
    /// Fade-out, then the home ad.
    void HidePanel(std::function<void()> cellBack) override;

    /// The coin label from the progress store; the coin top-up calls it after a grant.
    void ChangeCoins();
    /// Skin 0 owned and worn on the first opening, every item refreshed, the menu cat dressed.
    void InitData();
    void RefSkinItem();
    void RefHatItem();
    void RefGlassesItem();
    void RefWearItem();
    void ChangeRoleForm();
    void ChangeWearForm();
    void HatChange();
    void GlassesChange();
    void WearChange();

    void BuySkin(int id);
    void BuyHat(int id);
    void BuyGlasses(int id);
    void BuyWear(int id);
    void UseSkin(int id);
    void UseHat(int id);
    void UseGlasses(int id);
    void UseWear(int id);

    /// The item buttons' way in: the Buy/Use operation of `kind`.
    void Buy(WardrobeKind kind, int id);
    void Use(WardrobeKind kind, int id);

    /// The catalogue entry `id` of `kind`, or null (logged) when the catalogue has none.
    ShopItem* Item(WardrobeKind kind, int id);
    /// The number of items of `kind`.
    std::size_t Count(WardrobeKind kind) const;

private:
    void Refresh(WardrobeKind kind);
    void ShowOnMenuCat(WardrobeKind kind);
    void ShowSubTab(const Ref<GameObject>& highlight, const Ref<GameObject>& list);
};

}  // namespace vm
