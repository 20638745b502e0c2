// The wardrobe's tabs, purchases and choices, and the first-opening grant of skin 0.
#include "rewards/shop/ShopPanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/menu/MainPanel.h"
#include "shell/menu/MenuButtons.h"
#include "shell/progress/BrawnManager.h"
#include "shell/scenes/MenuScene.h"
#include "shell/ui/UIManager.h"

#include <string>
#include <utility>

namespace vm {

namespace {

// Runs the wardrobe on top of the key-value store, which holds the truth about ownership and
// choice; the entries only display it. Buy and Use follow one path for all four kinds: find the
// entry, change the store, save, then have Refresh re-read every entry of that kind. Use also
// tells the menu scene, which Init must have looked up before. Entries are found by list position
// but stored under their own `id`, so the two have to agree.
template <class T>
ShopItem* Entry(const std::vector<Ref<T>>& list, int id) {
    // In a list of 4 entries, ids 0 to 3 pass; -1 and 4 give null, as does an empty slot within
    // the range.
    if (id < 0 || static_cast<std::size_t>(id) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(id)].get();
}

void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

void ShopPanel::Describe(TypeBuilder<ShopPanel>& t) {
    t.field("coins", &ShopPanel::coins)
        .field("closeBtn", &ShopPanel::closeBtn)
        .field("roleBtn", &ShopPanel::roleBtn)
        .field("wearBtn", &ShopPanel::wearBtn)
        .field("getCoinsBtn", &ShopPanel::getCoinsBtn)
        .field("roleForm", &ShopPanel::roleForm)
        .field("wearForm", &ShopPanel::wearForm)
        .field("hatChange", &ShopPanel::hatChange)
        .field("glassesChange", &ShopPanel::glassesChange)
        .field("wearChange", &ShopPanel::wearChange)
        .field("hatItemsObj", &ShopPanel::hatItemsObj)
        .field("glassesItemsObj", &ShopPanel::glassesItemsObj)
        .field("wearItemsObj", &ShopPanel::wearItemsObj)
        .field("skinItems", &ShopPanel::skinItems)
        .field("hatItems", &ShopPanel::hatItems)
        .field("glassesItems", &ShopPanel::glassesItems)
        .field("wearItems", &ShopPanel::wearItems);
    // Buy and Use are not registered, as they need a WardrobeKind; the eight wrappers such as
    // BuySkin and UseHat fix the kind and take just the id.
    t.op("ChangeCoins", &ShopPanel::ChangeCoins)
        .op("InitData", &ShopPanel::InitData)
        .op("RefSkinItem", &ShopPanel::RefSkinItem)
        .op("RefHatItem", &ShopPanel::RefHatItem)
        .op("RefGlassesItem", &ShopPanel::RefGlassesItem)
        .op("RefWearItem", &ShopPanel::RefWearItem)
        .op("ChangeRoleForm", &ShopPanel::ChangeRoleForm)
        .op("ChangeWearForm", &ShopPanel::ChangeWearForm)
        .op("HatChange", &ShopPanel::HatChange)
        .op("GlassesChange", &ShopPanel::GlassesChange)
        .op("WearChange", &ShopPanel::WearChange)
        .op("BuySkin", &ShopPanel::BuySkin)
        .op("BuyHat", &ShopPanel::BuyHat)
        .op("BuyGlasses", &ShopPanel::BuyGlasses)
        .op("BuyWear", &ShopPanel::BuyWear)
        .op("UseSkin", &ShopPanel::UseSkin)
        .op("UseHat", &ShopPanel::UseHat)
        .op("UseGlasses", &ShopPanel::UseGlasses)
        .op("UseWear", &ShopPanel::UseWear);
}

void ShopPanel::Init() {
    // Must come before InitData, which passes the stored choices on to this scene. Without a scene
    // the shop still buys and stores choices.
    menuScene = engine().FindObjectOfType<MenuScene>();
    if (!menuScene) log().Warning("ShopPanel: no MenuScene; the menu cat will not change");
    WireMenuButton(*this, closeBtn, "closeBtn", Weak(this, [](ShopPanel& self) {
        UIManager::Of(self.engine()).HidePanel<ShopPanel>();
        PlayButtonSound();
    }));
    WireMenuButton(*this, getCoinsBtn, "getCoinsBtn", Weak(this, [](ShopPanel& self) {
        // The click sounds only if OpenMenuPanel reports success, unlike the other buttons here,
        // which play it regardless.
        if (OpenMenuPanel(self.engine(), "GetCoinsPanel", "ShopPanel.getCoinsBtn")) PlayButtonSound();
    }));
    WireMenuButton(*this, roleBtn, "roleBtn", Weak(this, [](ShopPanel& self) {
        self.ChangeRoleForm();
        PlayButtonSound();
    }));
    WireMenuButton(*this, wearBtn, "wearBtn", Weak(this, [](ShopPanel& self) {
        self.ChangeWearForm();
        PlayButtonSound();
    }));
    ChangeCoins();
    InitData();
}

void ShopPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdCom();
}

// The callback is moved into the base call and must not be used in this method afterwards.
void ShopPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdHome();
}

// Reads the balance afresh from BrawnManager rather than tracking it, so whoever changes the coins
// must call this afterwards. Buy does so, and so does the nine-grid after a prize.
void ShopPanel::ChangeCoins() {
    if (!coins) {
        log().Warning("ShopPanel: no coins label");
        return;
    }
    coins->text = std::to_string(BrawnManager::Of(engine()).Coins());
}

// Repairs the store first and displays second: the grant for skin 0 must be written before the
// entries and the menu cat read their data.
void ShopPanel::InitData() {
    KeyValueStore& store = engine().store();
    for (const Ref<SkinItem>& item : skinItems) {
        if (!item || item->id != 0) continue;
        const std::string key = OwnershipKey(WardrobeKind::Skin, 0);
        // Only the value 0 triggers the grant. A player who owns skin 0 but wears another has 1
        // stored here, so that choice survives each opening.
        if (store.GetInt(key) == kItemLocked) {
            store.SetInt(key, kItemInUse);
            store.SetInt(SaveCurrentSkinName, 0);
            store.Save();
        }
    }
    RefSkinItem();
    RefHatItem();
    RefGlassesItem();
    RefWearItem();
    if (MenuScene* scene = menuScene.get()) scene->InitCatData();
}

// Shows the stored value on every entry of one kind. All of them are redone, not just the one
// clicked, because a choice also changes the entry that was in use before.
void ShopPanel::Refresh(WardrobeKind kind) {
    const KeyValueStore& store = engine().store();
    for (std::size_t n = 0; n < Count(kind); ++n) {
        ShopItem* item = Item(kind, static_cast<int>(n));
        // `n` is the place in the list, while the key is built from the entry's own `id`.
        if (item) item->UpdateState(store.GetInt(OwnershipKey(kind, item->id)));
    }
}

void ShopPanel::RefSkinItem() { Refresh(WardrobeKind::Skin); }
void ShopPanel::RefHatItem() { Refresh(WardrobeKind::Hat); }
void ShopPanel::RefGlassesItem() { Refresh(WardrobeKind::Glasses); }
void ShopPanel::RefWearItem() { Refresh(WardrobeKind::Wear); }

// Together with ChangeWearForm this keeps one of the two forms visible: each call sets both,
// whichever was open before.
void ShopPanel::ChangeRoleForm() {
    Show(roleForm, true);
    Show(wearForm, false);
}

void ShopPanel::ChangeWearForm() {
    Show(roleForm, false);
    Show(wearForm, true);
}

// Shows one tab's highlight and list and hides those of the other two. The arguments must be this
// panel's own fields, since they are matched by comparison: GlassesChange leaves `glassesChange`
// and `glassesItemsObj` on and the other four off.
void ShopPanel::ShowSubTab(const Ref<GameObject>& highlight, const Ref<GameObject>& list) {
    const Ref<GameObject>* highlights[] = {&hatChange, &glassesChange, &wearChange};
    const Ref<GameObject>* lists[] = {&hatItemsObj, &glassesItemsObj, &wearItemsObj};
    for (const Ref<GameObject>* h : highlights) Show(*h, *h == highlight);
    for (const Ref<GameObject>* l : lists) Show(*l, *l == list);
    AdShow::AdCom();
}

void ShopPanel::HatChange() { ShowSubTab(hatChange, hatItemsObj); }
void ShopPanel::GlassesChange() { ShowSubTab(glassesChange, glassesItemsObj); }
void ShopPanel::WearChange() { ShowSubTab(wearChange, wearItemsObj); }

std::size_t ShopPanel::Count(WardrobeKind kind) const {
    switch (kind) {
        case WardrobeKind::Skin:
            return skinItems.size();
        case WardrobeKind::Hat:
            return hatItems.size();
        case WardrobeKind::Glasses:
            return glassesItems.size();
        case WardrobeKind::Wear:
            return wearItems.size();
    }
    // Reached only by a value outside the four kinds; a count of 0 makes the loops in Refresh and
    // Use do nothing.
    return 0;
}

// The single lookup for Refresh, Buy and Use. It returns null, with a log line, for an id outside
// the list and for an empty slot, so callers must test the result.
ShopItem* ShopPanel::Item(WardrobeKind kind, int id) {
    ShopItem* item = nullptr;
    switch (kind) {
        case WardrobeKind::Skin:
            item = Entry(skinItems, id);
            break;
        case WardrobeKind::Hat:
            item = Entry(hatItems, id);
            break;
        case WardrobeKind::Glasses:
            item = Entry(glassesItems, id);
            break;
        case WardrobeKind::Wear:
            item = Entry(wearItems, id);
            break;
    }
    if (!item)
        log().Warning(std::string("ShopPanel: the catalogue has no ") + WardrobeKindName(kind) + " " +
                      std::to_string(id) + "; nothing changes");
    return item;
}

// Takes the price and marks the item owned, in that order, with one save after both. The item is
// not put on: it ends at 1, and wearing it takes a separate Use.
void ShopPanel::Buy(WardrobeKind kind, int id) {
    ShopItem* item = Item(kind, id);
    if (!item) return;
    BrawnManager& progress = BrawnManager::Of(engine());
    // Having exactly the price is enough: 300 coins buy an item at 300 and leave 0. With 299 the
    // coin panel opens and neither the balance nor the store is touched.
    if (progress.Coins() < item->price) {
        OpenMenuPanel(engine(), "GetCoinsPanel", "ShopPanel");
        return;
    }
    progress.DelCoins(item->price);
    KeyValueStore& store = engine().store();
    store.SetInt(OwnershipKey(kind, item->id), kItemOwned);
    store.Save();
    // Two labels show the balance, the menu's and this panel's own, and both are set from here
    // because DelCoins was called directly.
    if (MainPanel* menu = UIManager::Of(engine()).GetPanel<MainPanel>()) menu->ChangeCoins();
    ChangeCoins();
    Refresh(kind);
}

// Makes one item the chosen one of its kind and stores that twice: as ownership value 2 and as the
// selected id.
void ShopPanel::Use(WardrobeKind kind, int id) {
    ShopItem* chosen = Item(kind, id);
    if (!chosen) return;
    KeyValueStore& store = engine().store();
    // Every entry in use is set back to owned first, so a single one is in use afterwards.
    // Choosing item 0 with stored values 1, 2, 0 gives 2, 1, 0. An item already in use drops to 1
    // here and returns to 2 below, so this loop must run before the chosen one is marked.
    for (std::size_t n = 0; n < Count(kind); ++n) {
        ShopItem* item = Item(kind, static_cast<int>(n));
        if (!item) continue;
        const std::string key = OwnershipKey(kind, item->id);
        if (store.GetInt(key) == kItemInUse) store.SetInt(key, kItemOwned);
    }
    store.SetInt(OwnershipKey(kind, chosen->id), kItemInUse);
    store.SetInt(SelectionKey(kind), chosen->id);
    store.Save();
    Refresh(kind);
    // Passes the kind but no id, so the choice has to be in the store before this call.
    ShowOnMenuCat(kind);
}

void ShopPanel::ShowOnMenuCat(WardrobeKind kind) {
    MenuScene* scene = menuScene.get();
    // No scene means no cat to change; the choice is already saved by then.
    if (!scene) return;
    switch (kind) {
        case WardrobeKind::Skin:
            scene->ShowSkin();
            break;
        case WardrobeKind::Hat:
            scene->ShowHat();
            break;
        case WardrobeKind::Glasses:
            scene->ShowGlasss();
            break;
        case WardrobeKind::Wear:
            scene->ShowWear();
            break;
    }
}

void ShopPanel::BuySkin(int id) {
    // The skin list's own extra click: with the entry's sound it plays twice.
    PlayButtonSound();
    // The click has sounded by now, so it is heard even when the id is unknown or the coins fall
    // short.
    Buy(WardrobeKind::Skin, id);
}
void ShopPanel::BuyHat(int id) { Buy(WardrobeKind::Hat, id); }
void ShopPanel::BuyGlasses(int id) { Buy(WardrobeKind::Glasses, id); }
void ShopPanel::BuyWear(int id) { Buy(WardrobeKind::Wear, id); }

void ShopPanel::UseSkin(int id) {
    // Plays before the lookup, as in BuySkin; the wrappers for hats, glasses and wear add no
    // sound.
    PlayButtonSound();
    Use(WardrobeKind::Skin, id);
}
void ShopPanel::UseHat(int id) { Use(WardrobeKind::Hat, id); }
void ShopPanel::UseGlasses(int id) { Use(WardrobeKind::Glasses, id); }
void ShopPanel::UseWear(int id) { Use(WardrobeKind::Wear, id); }

}  // namespace vm
