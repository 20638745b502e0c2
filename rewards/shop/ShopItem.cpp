// The shop entries: price tag, buttons and the display of the ownership value.
#include "rewards/shop/ShopItem.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "rewards/shop/ShopPanel.h"
#include "shell/menu/MenuButtons.h"
#include "shell/ui/UIManager.h"

#include <string>

namespace vm {

namespace {

// Connects one wardrobe entry to the shop panel in both directions. A click looks up the open
// ShopPanel and hands it the entry's kind and id; the panel does the buying or choosing, writes
// the store and calls UpdateState on its entries. The entry itself never touches coins or the
// store, and its `state` is just a copy of the last value it was given.
void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
}

void Show(const Ref<Button>& button, bool shown) {
    if (Button* b = button.get()) b->gameObject().SetActive(shown);
}

/// The open wardrobe, from the registry: an entry acts only on the panel it belongs to.
ShopPanel* OpenShop(Engine& engine) {
    // The cast gives null when the panel found under this name is not a ShopPanel; the click
    // handlers then play their sound and do nothing else.
    return dynamic_cast<ShopPanel*>(UIManager::Of(engine).Find(ShopPanel::kTypeName));
}

}  // namespace

void ShopItem::Describe(TypeBuilder<ShopItem>& t) {
    t.field("id", &ShopItem::id)
        .field("price", &ShopItem::price)
        .field("state", &ShopItem::state)
        .field("priceObj", &ShopItem::priceObj)
        .field("priceText", &ShopItem::priceText)
        .field("buyBtn", &ShopItem::buyBtn)
        .field("UseBtn", &ShopItem::UseBtn)
        .field("UsedBtn", &ShopItem::UsedBtn);
    t.op("UpdateState", &ShopItem::UpdateState);
}

void ShopItem::Start() {
    // Written once, at start: a price changed later would need the label set again.
    if (priceText) priceText->text = "X" + std::to_string(price);
    // Kind() is virtual, so this one handler serves skins, hats, glasses and wear alike; `id` is
    // read at the click, not when the button is wired.
    WireMenuButton(*this, buyBtn, "buyBtn", Weak(this, [](ShopItem& self) {
        if (ShopPanel* shop = OpenShop(self.engine())) shop->Buy(self.Kind(), self.id);
        PlayButtonSound();
    }));
    WireMenuButton(*this, UseBtn, "UseBtn", Weak(this, [](ShopItem& self) {
        if (ShopPanel* shop = OpenShop(self.engine())) shop->Use(self.Kind(), self.id);
        PlayButtonSound();
    }));
}

// Each known value sets all four objects, so the result does not depend on what was shown before,
// and calling it again with the same value is harmless.
void ShopItem::UpdateState(int value) {
    state = value;
    switch (value) {
        case kItemLocked:
            Show(priceObj, true);
            Show(buyBtn, true);
            Show(UseBtn, false);
            Show(UsedBtn, false);
            return;
        case kItemOwned:
            Show(priceObj, false);
            Show(buyBtn, false);
            Show(UseBtn, true);
            Show(UsedBtn, false);
            return;
        case kItemInUse:
            Show(priceObj, false);
            Show(buyBtn, false);
            Show(UseBtn, false);
            Show(UsedBtn, true);
            return;
        // `state` already holds the odd value here, although the four objects still show the
        // previous one.
        default:
            // A value no shop writes (an edited store): the entry keeps what it showed.
            log().Warning(std::string(Type().name) + " " + std::to_string(id) + ": ownership value " +
                          std::to_string(value) + " is not 0, 1 or 2; its display stays as it was");
    }
}

}  // namespace vm
