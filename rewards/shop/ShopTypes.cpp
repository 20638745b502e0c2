// The registration of the wardrobe shop and its entries.
#include "rewards/shop/ShopTypes.h"

#include "platform/core/TypeRegistry.h"
#include "rewards/shop/ShopItem.h"
#include "rewards/shop/ShopPanel.h"

namespace vm {

void RegisterShopTypes() { RegisterTypes<ShopItem, SkinItem, HatItem, GlassesItem, WearItem, ShopPanel>(); }

}  // namespace vm
