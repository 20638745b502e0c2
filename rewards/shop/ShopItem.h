// One entry of the wardrobe's lists: its price tag and the buy button, use button and in-use
// marker, of which the item's ownership value shows exactly one. One class per kind, so that the
// template says which of the shop's operations the buttons reach.
#pragma once

#include "platform/core/Component.h"
#include "rewards/shop/WardrobeKeys.h"

namespace vm {

class Button;
class Text;

class ShopItem : public Component {
    VM_COMPONENT(ShopItem, Component)
public:
    static void Describe(TypeBuilder<ShopItem>& t);

    int id = 0;     ///< position in the shop's array of its kind and in the cats' model lists
    int price = 0;  ///< in coins
    int state = 0;  ///< the last ownership value shown
    Ref<GameObject> priceObj;
    Ref<Text> priceText;  ///< "X" + price
    Ref<Button> buyBtn;
    Ref<Button> UseBtn;
    Ref<Button> UsedBtn;  ///< the in-use marker

    virtual WardrobeKind Kind() const { return WardrobeKind::Skin; }

    /// Keeps `value` and shows what it means: buy (0), use (1) or in use (2). Any other value
    /// leaves the display as it was, with a log line.
    void UpdateState(int value);

protected:
    void Start() override;
};

class SkinItem : public ShopItem {
    VM_COMPONENT(SkinItem, ShopItem)
public:
    WardrobeKind Kind() const override { return WardrobeKind::Skin; }
};

class HatItem : public ShopItem {
    VM_COMPONENT(HatItem, ShopItem)
public:
    WardrobeKind Kind() const override { return WardrobeKind::Hat; }
};

class GlassesItem : public ShopItem {
    VM_COMPONENT(GlassesItem, ShopItem)
public:
    WardrobeKind Kind() const override { return WardrobeKind::Glasses; }
};

class WearItem : public ShopItem {
    VM_COMPONENT(WearItem, ShopItem)
public:
    WardrobeKind Kind() const override { return WardrobeKind::Wear; }
};

}  // namespace vm
