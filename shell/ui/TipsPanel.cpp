// The reward notice's contents and its confirm button.
#include "shell/ui/TipsPanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/ui/Widgets.h"
#include "shell/sound/BKMusic.h"
#include "shell/ui/UIManager.h"

#include <utility>

namespace vm {

void TipsPanel::Describe(TypeBuilder<TipsPanel>& t) {
    t.field("image", &TipsPanel::image)
        .field("countText", &TipsPanel::countText)
        .field("getBtn", &TipsPanel::getBtn)
        .field("sprites", &TipsPanel::sprites);
    t.op("GetImg", &TipsPanel::GetImg);
}

// Each part is handled by itself: without countText the warning is logged, and the picture and the
// follow-up are still set.
void TipsPanel::UpdateContext(int type, int count, std::function<void()> cellBack) {
    if (countText)
        countText->text = std::to_string(count);
    else
        log().Warning("TipsPanel: no countText for the amount");
    GetImg(type);
    // Replaces whatever follow-up was waiting, even when cellBack is empty; OnGet then just closes
    // the notice.
    GetAction = std::move(cellBack);
}

void TipsPanel::UpdateContext(const std::string& name, const Picture& icon) {
    if (countText)
        countText->text = name;
    else
        log().Warning("TipsPanel: no countText for the item name");
    if (!image) {
        log().Warning("TipsPanel: no image for the item picture");
        return;
    }
    image->sprite = icon;
    image->SetNativeSize();
}

void TipsPanel::GetImg(int type) {
    // kBrawns (2) gives index 1; kCoins (1) and any other number, say 0 or 7, give index 0. The
    // type alone can therefore never ask for more than two pictures.
    const std::size_t index = type == kBrawns ? 1 : 0;
    if (!image) {
        log().Warning("TipsPanel: no image for the notice picture");
        return;
    }
    // Catches a sprites list that content filled too short: with one entry, type 2 is logged and
    // the image keeps the picture it had.
    if (index >= sprites.size()) {
        log().Warning("TipsPanel: no picture " + std::to_string(index) + " in sprites");
        return;
    }
    image->sprite = sprites[index];
    image->SetNativeSize();
}

void TipsPanel::Init() {
    if (getBtn)
        getBtn->onClick.AddListener(Weak(this, [](TipsPanel& self) { self.OnGet(); }));
    else
        log().Warning("TipsPanel: no getBtn, the notice cannot be confirmed");
}

void TipsPanel::OnGet() {
    // Taken out before it runs: it runs once, and a follow-up that sets a new one keeps it.
    if (auto action = std::exchange(GetAction, nullptr)) action();
    // Comes after the follow-up, so the follow-up has already run when this call starts the close.
    UIManager::Of(engine()).HidePanel<TipsPanel>();
    if (BKMusic* music = BKMusic::Instance()) music->PlaySound("Sounds/Button");
}

void TipsPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdCom();
}

}  // namespace vm
