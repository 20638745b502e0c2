// The nine-grid's loading from the store, its free and video draws and the prizes they grant.
#include "rewards/ninegrid/GirdPanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Weak.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "rewards/ninegrid/GirdItem.h"
#include "rewards/shop/ShopPanel.h"
#include "shell/menu/MainPanel.h"
#include "shell/menu/MenuButtons.h"
#include "shell/progress/BrawnManager.h"
#include "shell/ui/TipsPanel.h"
#include "shell/ui/UIManager.h"

#include <algorithm>
#include <utility>

namespace vm {

namespace {

// Coins for the even boxes, brawns for the odd ones; box 8 is the big prize.
constexpr int kAmounts[GirdPanel::kBoxes] = {100, 1, 200, 2, 300, 3, 400, 4, 2000};

// Brings the coin labels in line with a granted prize: the menu's counters, and the wardrobe's
// label if GetPanel finds that panel. It takes the engine, not the grid, so it needs no live
// GirdPanel.
void RefreshLabels(Engine& engine) {
    MainPanel::RefreshCounters(engine);
    if (ShopPanel* shop = UIManager::Of(engine).GetPanel<ShopPanel>()) shop->ChangeCoins();
}

}  // namespace

// `dwIds` is registered like the other fields, but Init clears it and refills it from the store,
// so a value set before then has no effect.
void GirdPanel::Describe(TypeBuilder<GirdPanel>& t) {
    t.field("closeBtn", &GirdPanel::closeBtn)
        .field("openBtn", &GirdPanel::openBtn)
        .field("freeBtn", &GirdPanel::freeBtn)
        .field("Items", &GirdPanel::Items)
        .field("imgs", &GirdPanel::imgs)
        .field("sprites", &GirdPanel::sprites)
        .field("dwIds", &GirdPanel::dwIds)
        .field("drawCount", &GirdPanel::drawCount)
        .field("drawLimitCount", &GirdPanel::drawLimitCount)
        .op("DrawBox", &GirdPanel::DrawBox)
        .op("AdDrawBox", &GirdPanel::AdDrawBox)
        .op("OnDraw", &GirdPanel::OnDraw);
}

// Box 3 gives 2 brawns and box 8 gives 2000 coins. The range test must come before the table
// lookup, since OnDraw passes its id on unchecked.
GirdPanel::Prize GirdPanel::PrizeOf(int dwId) {
    if (dwId < 0 || dwId >= kBoxes) return {};
    return {GetDrawType(dwId), kAmounts[dwId]};
}

std::string GirdPanel::BoxKey(int dwId) { return "GirdBox" + std::to_string(dwId); }

int GirdPanel::GetDrawType(int dwId) {
    // The parity rule must match the order of kAmounts, whose odd places hold the small brawn
    // amounts. Id 5 gives brawns; 9 is odd but out of range and gives coins.
    if (dwId >= 0 && dwId < kBoxes && dwId % 2 == 1) return TipsPanel::kBrawns;
    return TipsPanel::kCoins;
}

Picture GirdPanel::GetImg(int type) const {
    const std::size_t index = type == TipsPanel::kBrawns ? 1 : 0;
    if (index < sprites.size()) return sprites[index];
    log().Warning("GirdPanel: no sprites[" + std::to_string(index) + "]; the prize shows no picture");
    return {};
}

int GirdPanel::ReadBox(int dwId) const {
    const int state = engine().store().GetInt(BoxKey(dwId));
    if (state == 0 || state == 1) return state;
    // Only a draw writes 1, and a draw always grants: anything else means the prize was never paid.
    log().Warning("GirdPanel: " + BoxKey(dwId) + " holds " + std::to_string(state) + "; read as covered");
    return 0;
}

// Looks up by `id`, not by place in the list, so the covers may stand in any order. Null means no
// cover has this id; the draw then still grants its prize.
GirdItem* GirdPanel::ItemOf(int dwId) const {
    for (const Ref<GirdItem>& item : Items)
        if (item && item->id == dwId) return item.get();
    return nullptr;
}

GirdImg* GirdPanel::ImgOf(int dwId) const {
    for (const Ref<GirdImg>& img : imgs)
        if (img && img->id == dwId) return img.get();
    return nullptr;
}

void GirdPanel::SetShown(const Ref<Button>& button, bool shown) {
    if (Button* b = button.get()) b->gameObject().SetActive(shown);
}

void GirdPanel::Init() {
    // The covered prizes come from the store, not from the template: a grid laid out with a box
    // missing still draws only prizes not yet paid.
    dwIds.clear();
    // Each id whose stored state is not 1 goes in once, in rising order. With boxes 0 and 4 drawn
    // the list is 1, 2, 3, 5, 6, 7, 8.
    for (int id = 0; id < kBoxes; ++id)
        if (ReadBox(id) != 1) dwIds.push_back(id);
    if (Items.size() != kBoxes || imgs.size() != kBoxes)
        log().Warning("GirdPanel: the template has " + std::to_string(Items.size()) + " covers and " +
                      std::to_string(imgs.size()) + " pictures for " + std::to_string(kBoxes) + " prizes");
    for (const Ref<GirdItem>& ref : Items) {
        GirdItem* item = ref.get();
        if (!item) continue;
        item->state = ReadBox(item->id);
        item->UpdateState(item->state);
    }
    for (const Ref<GirdImg>& ref : imgs) {
        GirdImg* img = ref.get();
        if (!img) continue;
        // `type` and `state` must be set before InitItem, which picks the picture by the first and
        // grows it in by the second.
        img->type = GetDrawType(img->id);
        img->state = ReadBox(img->id);
        img->InitItem();
    }
    WireMenuButton(*this, closeBtn, "closeBtn", Weak(this, [](GirdPanel& self) {
        UIManager::Of(self.engine()).HidePanel<GirdPanel>();
        PlayButtonSound();
    }));
    // The video button starts hidden and appears either below, when few boxes are left, or in
    // DrawBox once the free draws are used up.
    SetShown(openBtn, false);
    WireMenuButton(*this, openBtn, "openBtn", Weak(this, [](GirdPanel& self) {
        self.AdDrawBox();
        PlayButtonSound();
    }));
    WireMenuButton(*this, freeBtn, "freeBtn", Weak(this, [](GirdPanel& self) {
        self.DrawBox();
        PlayButtonSound();
    }));
    // Tested only here, not before each draw: opening with 8 covered boxes still allows both free
    // draws, though 7 are left after the first. Opening with 7 offers the video draw alone.
    if (static_cast<int>(dwIds.size()) <= kFreeDrawsUpTo) {
        SetShown(openBtn, true);
        SetShown(freeBtn, false);
    }
}

void GirdPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdInGame();
}

void GirdPanel::AlertAllDrawn() {
    AdShow::AdAlert("恭喜已领取完全部九宫格奖励!",
                    "Congratulations on receiving all the Nine Palaces rewards!");
}

// Draws one covered prize with equal chance for each entry of `dwIds`. The list must not be empty,
// so both callers test that first.
void GirdPanel::DrawOne() {
    const int pick = engine().random().Range(0, static_cast<int>(dwIds.size()));
    // The id is copied out because OnDraw erases it from `dwIds`; afterwards the same index would
    // name another prize or none.
    const int id = dwIds[static_cast<std::size_t>(pick)];
    OnDraw(id);
    // OnDraw has already paid and stored the prize, so from here on only the display changes, and
    // a missing cover or picture costs the player nothing.
    if (GirdItem* item = ItemOf(id)) {
        if (GameObject* cover = item->box.get()) cover->SetActive(false);
        item->state = 1;
    }
    if (GirdImg* img = ImgOf(id)) {
        img->state = 1;
        img->ShowImg();
    }
}

// Counts tries, not prizes, and an empty grid returns before counting. With a limit of 2, calls
// one and two draw, the second also swaps the buttons, and a third call draws nothing.
void GirdPanel::DrawBox() {
    if (dwIds.empty()) {
        AlertAllDrawn();
        return;
    }
    ++drawCount;
    if (drawCount <= drawLimitCount) DrawOne();
    if (drawCount == drawLimitCount) {
        SetShown(openBtn, true);
        SetShown(freeBtn, false);
    }
}

// Leaves `drawCount` alone, so a video draw uses up no free draw.
void GirdPanel::AdDrawBox() {
    AdShow::rewardedVideo(VideoPurpose::GirdDraw, Weak(this, [](GirdPanel& self, bool watched) {
                              if (!watched) {
                                  AdShow::AdAlert("进行抽奖失败!", "Failed to draw lottery!");
                                  return;
                              }
                              // Tested when the video's result arrives, not when it is requested,
                              // because the list may have changed in between and DrawOne needs at
                              // least one entry.
                              if (self.dwIds.empty())
                                  self.AlertAllDrawn();
                              else
                                  self.DrawOne();
                          }));
}

// Pays the prize, marks the box and saves, then shows the notice. It is also a registered
// operation, so the id can come from outside DrawOne; one outside 0 to 8 adds 0 coins and marks no
// box.
void GirdPanel::OnDraw(int dwId) {
    const Prize prize = PrizeOf(dwId);
    BrawnManager& progress = BrawnManager::Of(engine());
    if (prize.kind == TipsPanel::kBrawns)
        progress.AddBrawns(prize.amount);
    else
        progress.AddCoins(prize.amount);
    KeyValueStore& store = engine().store();
    if (dwId >= 0 && dwId < kBoxes) store.SetInt(BoxKey(dwId), 1);
    store.Save();
    // Keeps the list in step with the store, so this prize can't be picked again in this opening.
    // An id that isn't listed changes nothing.
    dwIds.erase(std::remove(dwIds.begin(), dwIds.end(), dwId), dwIds.end());
    // With a notice on screen the labels are refreshed through its callback; without one they are
    // refreshed at once, so the new total shows either way. The callback holds the engine and not
    // this panel.
    if (TipsPanel* tips = UIManager::Of(engine()).ShowPanel<TipsPanel>())
        tips->UpdateContext(prize.kind, prize.amount, [engine = &engine()] { RefreshLabels(*engine); });
    else
        RefreshLabels(engine());
}

}  // namespace vm
