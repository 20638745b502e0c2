// The wardrobe shop against the real menu and template: first-opening grant, purchases, putting on,
// items granted from outside, and store contents no shop writes.
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "rewards/shop/ShopPanel.h"
#include "rewards/shop/WardrobeKeys.h"
#include "shell/menu/GetCoinsPanel.h"
#include "shell/scenes/MenuScene.h"
#include "tests/shell/menu/MenuGame.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own game and a null
// `shop`.
struct ShopTest : ::testing::Test {
    MenuGame game;
    ShopPanel* shop = nullptr;

    // ASSERT macros need a function returning void, so the panel is handed over through `shop` and
    // not returned. A failed assertion leaves this helper, not the calling test. Tests that need
    // prepared store entries write them before calling it.
    void OpenShop() {
        ASSERT_NE(game.EnterMenu(), nullptr);
        shop = dynamic_cast<ShopPanel*>(game.Open("ShopPanel"));
        ASSERT_NE(shop, nullptr);
    }
    KeyValueStore& store() { return game.engine->store(); }
    // Reads the saved value, not the ShopItem's copy, so a check on it proves that the change was
    // stored.
    int Owned(WardrobeKind kind, int id) { return store().GetInt(OwnershipKey(kind, id)); }
    static bool Shown(const Ref<Button>& b) { return b && b->gameObject().activeSelf(); }
};

// The expected keys are spelled out in full, so a changed prefix or kind name fails here instead
// of silently separating the shop from the panels that share these entries. An ownership key ends
// in the plain id, as in 12 giving "VelmoraItemWear12"; a selection key has no id, since it holds
// one as its value.
TEST(WardrobeKeys, NameEveryKindAsTheOtherPanelsWriteThem) {
    EXPECT_EQ(OwnershipKey(WardrobeKind::Skin, 0), "VelmoraItemSkin0");
    EXPECT_EQ(OwnershipKey(WardrobeKind::Hat, 3), "VelmoraItemHat3");
    EXPECT_EQ(OwnershipKey(WardrobeKind::Glasses, 5), "VelmoraItemGlasses5");
    EXPECT_EQ(OwnershipKey(WardrobeKind::Wear, 12), "VelmoraItemWear12");
    EXPECT_EQ(SelectionKey(WardrobeKind::Skin), "VelmoraCurrentSkinNum");
    EXPECT_EQ(SelectionKey(WardrobeKind::Wear), "VelmoraCurrentWearNum");
}

TEST_F(ShopTest, TheCatalogueMatchesTheCatsAndHoldsEveryGrantedItem) {
    OpenShop();
    const MenuScene* scene = game.engine->FindObjectOfType<MenuScene>();
    ASSERT_NE(scene, nullptr);
    // An item's id is also the index of its model in the scene's list, so the two must have the
    // same length for each kind.
    EXPECT_EQ(shop->Count(WardrobeKind::Skin), scene->skins.size());
    EXPECT_EQ(shop->Count(WardrobeKind::Hat), scene->hats.size());
    EXPECT_EQ(shop->Count(WardrobeKind::Glasses), scene->glasss.size());
    EXPECT_EQ(shop->Count(WardrobeKind::Wear), scene->wears.size());
    for (WardrobeKind kind :
         {WardrobeKind::Skin, WardrobeKind::Hat, WardrobeKind::Glasses, WardrobeKind::Wear})
        for (std::size_t n = 0; n < shop->Count(kind); ++n) {
            ShopItem* item = shop->Item(kind, static_cast<int>(n));
            ASSERT_NE(item, nullptr);
            // An id equals its position in the catalogue, with no gaps: item 0 comes first and
            // Count - 1 last.
            EXPECT_EQ(item->id, static_cast<int>(n));
            EXPECT_EQ(item->Kind(), kind);
            EXPECT_GE(item->price, 0);
        }
    // Items that can be granted elsewhere must exist here, or the player could own something the
    // shop cannot show. The sign-in calendar, for one, pays hats 1 and 3, glasses 1 and 5, and
    // wear 6.
    for (int id : {1, 3, 5}) {
        EXPECT_NE(shop->Item(WardrobeKind::Hat, id), nullptr);
        EXPECT_NE(shop->Item(WardrobeKind::Glasses, id), nullptr);
    }
    EXPECT_NE(shop->Item(WardrobeKind::Wear, 4), nullptr);
    EXPECT_NE(shop->Item(WardrobeKind::Wear, 6), nullptr);
}

// On a store with no skins, the opening puts skin 0 on. Here skin 0 is already owned and skin 2
// worn, so running that grant again would wrongly change what the cat wears.
TEST_F(ShopTest, SkinZeroIsGrantedOnceAndAnotherWornSkinStays) {
    store().SetInt(OwnershipKey(WardrobeKind::Skin, 0), kItemOwned);
    store().SetInt(OwnershipKey(WardrobeKind::Skin, 2), kItemInUse);
    store().SetInt(SelectionKey(WardrobeKind::Skin), 2);
    OpenShop();
    EXPECT_EQ(Owned(WardrobeKind::Skin, 0), kItemOwned);
    EXPECT_EQ(store().GetInt(SelectionKey(WardrobeKind::Skin)), 2);
    EXPECT_TRUE(Shown(shop->skinItems[2]->UsedBtn));
    EXPECT_TRUE(Shown(shop->skinItems[0]->UseBtn));
}

TEST_F(ShopTest, TooFewCoinsOpenTheTopUpAndWriteNothing) {
    OpenShop();
    ShopItem* hat = shop->Item(WardrobeKind::Hat, 3);
    ASSERT_NE(hat, nullptr);
    // A price above zero keeps the balance of price - 1 from going negative, and makes the hat
    // really one coin too dear.
    ASSERT_GT(hat->price, 0);
    game.progress().SetCoins(hat->price - 1);
    shop->BuyHat(3);
    game.Run(0.1f);
    EXPECT_EQ(game.PanelState("GetCoinsPanel"), "open");
    // The key must be absent altogether; even a stored zero would count as a write.
    EXPECT_FALSE(store().HasKey(OwnershipKey(WardrobeKind::Hat, 3)));
    EXPECT_EQ(game.progress().Coins(), hat->price - 1);
}

TEST_F(ShopTest, PuttingOnAHatLeavesTheOtherKindsAlone) {
    // Hat 1 is worn, hat 5 is owned but off, and glasses 3 are worn. Each worn item needs both its
    // ownership value and the selection entry of its kind.
    store().SetInt(OwnershipKey(WardrobeKind::Hat, 1), kItemInUse);
    store().SetInt(SelectionKey(WardrobeKind::Hat), 1);
    store().SetInt(OwnershipKey(WardrobeKind::Hat, 5), kItemOwned);
    store().SetInt(OwnershipKey(WardrobeKind::Glasses, 3), kItemInUse);
    store().SetInt(SelectionKey(WardrobeKind::Glasses), 3);
    OpenShop();
    shop->UseHat(5);
    // The hat taken off drops from in use to owned, which keeps a single hat in use and lets the
    // player put it on again without paying.
    EXPECT_EQ(Owned(WardrobeKind::Hat, 1), kItemOwned);
    EXPECT_EQ(Owned(WardrobeKind::Hat, 5), kItemInUse);
    EXPECT_EQ(store().GetInt(SelectionKey(WardrobeKind::Hat)), 5);
    EXPECT_EQ(Owned(WardrobeKind::Glasses, 3), kItemInUse);
    // No skin was stored above, so skin 0 is worn through the grant at opening, and changing hats
    // must not touch it.
    EXPECT_EQ(Owned(WardrobeKind::Skin, 0), kItemInUse);
    const MenuScene* scene = game.engine->FindObjectOfType<MenuScene>();
    ASSERT_NE(scene, nullptr);
    // No time is run after UseHat, so the models on the cat have to switch within the call itself.
    EXPECT_TRUE(scene->hats[5]->activeSelf());
    EXPECT_FALSE(scene->hats[1]->activeSelf());
    EXPECT_TRUE(scene->glasss[3]->activeSelf());
}

// The value is written directly, as another panel's reward would do it, with no purchase in the
// shop. Of the three buttons, the one for putting the item on is the one to show.
TEST_F(ShopTest, AGrantedItemShowsItsUseButtonOnTheNextOpening) {
    store().SetInt(OwnershipKey(WardrobeKind::Wear, 6), kItemOwned);
    OpenShop();
    EXPECT_TRUE(Shown(shop->wearItems[6]->UseBtn));
    EXPECT_FALSE(Shown(shop->wearItems[6]->buyBtn));
    EXPECT_FALSE(Shown(shop->wearItems[6]->UsedBtn));
}

TEST_F(ShopTest, AStoredValueOutsideTheRangeKeepsTheDisplayWithALogLine) {
    store().SetInt(OwnershipKey(WardrobeKind::Hat, 2), 7);
    OpenShop();
    ShopItem* hat = shop->Item(WardrobeKind::Hat, 2);
    ASSERT_NE(hat, nullptr);
    // The unknown value is kept as read, neither clamped nor reset.
    EXPECT_EQ(hat->state, 7);
    // The template's own display: for sale.
    EXPECT_TRUE(Shown(hat->buyBtn));
    EXPECT_FALSE(Shown(hat->UseBtn));
    EXPECT_TRUE(game.engine->log().Contains("HatItem 2: ownership value 7 is not 0, 1 or 2"));
}

// Hat ids run from 0 to 5, so -1 and 6 are the nearest ids without an item. With 100000 coins, a
// refusal cannot be put down to the balance.
TEST_F(ShopTest, AnIdWithNoItemChangesNothing) {
    OpenShop();
    game.progress().SetCoins(100000);
    for (int id : {-1, 6, 1000}) {
        SCOPED_TRACE(id);
        shop->BuyHat(id);
        shop->UseHat(id);
        EXPECT_FALSE(store().HasKey(OwnershipKey(WardrobeKind::Hat, id)));
        // No hat was worn before, so the selection entry must still be missing after UseHat.
        EXPECT_FALSE(store().HasKey(SelectionKey(WardrobeKind::Hat)));
        EXPECT_EQ(game.progress().Coins(), 100000);
    }
    EXPECT_TRUE(game.engine->log().Contains("ShopPanel: the catalogue has no Hat 1000; nothing changes"));
}

TEST_F(ShopTest, TheCoinTopUpRefreshesTheShopsBalance) {
    OpenShop();
    // Calls the offer's grant directly, with neither the top-up panel nor a video, while the shop
    // is open. The label must then read exactly kCoins, which relies on a new game starting
    // without coins.
    GetCoinsPanel::kOffer.grant(*game.engine);
    ASSERT_NE(shop->coins.get(), nullptr);
    EXPECT_EQ(shop->coins->text, std::to_string(GetCoinsPanel::kCoins));
}

}  // namespace
}  // namespace vm::test
