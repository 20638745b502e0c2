// The nine-grid draw of the menu: nine covered boxes, each hiding one fixed prize. A draw opens a
// covered box at random and grants its prize for good. Each opening allows two free draws while
// more than seven boxes are covered; every other draw costs a rewarded video.
#pragma once

#include "platform/content/Picture.h"
#include "shell/ui/BasePanel.h"

#include <functional>
#include <string>
#include <vector>

namespace vm {

class Button;
class GirdImg;
class GirdItem;

class GirdPanel : public BasePanel {
    VM_COMPONENT(GirdPanel, BasePanel)
public:
    static void Describe(TypeBuilder<GirdPanel>& t);

    static constexpr int kBoxes = 9;
    /// With this many covered boxes or fewer as the panel opens, only the video draw is offered.
    static constexpr int kFreeDrawsUpTo = 7;

    struct Prize {
        int kind = 1;  ///< TipsPanel notice kind: 1 coins, 2 brawns
        int amount = 0;
    };
    /// The prize behind box `dwId`; outside 0 to 8, coins of amount 0.
    static Prize PrizeOf(int dwId);
    /// "GirdBox" + id: 1 once that prize has been drawn.
    static std::string BoxKey(int dwId);

    Ref<Button> closeBtn;
    Ref<Button> openBtn;               ///< draw for a video
    Ref<Button> freeBtn;               ///< free draw
    std::vector<Ref<GirdItem>> Items;  ///< covers; element k hides prize k
    std::vector<Ref<GirdImg>> imgs;    ///< prize pictures; element k shows prize k
    std::vector<Picture> sprites;      ///< 0 the coin picture, 1 the brawn picture
    std::vector<int> dwIds;            ///< prizes still covered
    int drawCount = 0;                 ///< free draws tried since the panel opened
    int drawLimitCount = 2;            ///< free draws per opening

    void Init() override;
    /// Fade-in, then the in-game native ad.
    void ShowPanel() override;
    /// A free draw (while this opening has free draws left).
    void DrawBox();
    /// A draw for the rewarded video "GirdDraw".
    void AdDrawBox();
    /// Grants prize `dwId`, marks it drawn for good and shows its notice.
    void OnDraw(int dwId);
    /// 1 (coins) for even ids 0 to 8, 2 (brawns) for odd ids 1 to 7, 1 for any other.
    static int GetDrawType(int dwId);
    /// The brawn picture for kind 2, the coin picture for any other.
    Picture GetImg(int type) const;

private:
    void DrawOne();
    void AlertAllDrawn();
    /// The stored state of box `dwId`; anything but 0 or 1 is logged and read as covered.
    int ReadBox(int dwId) const;
    GirdItem* ItemOf(int dwId) const;
    GirdImg* ImgOf(int dwId) const;
    static void SetShown(const Ref<Button>& button, bool shown);
};

}  // namespace vm
