// The prize wheel of the menu: one spin for coins, five in a row for a rewarded video. The prize
// is drawn first and the wheel is then turned so that it stops with that segment under the pointer.
#pragma once

#include "platform/core/Coroutine.h"
#include "platform/tween/Tween.h"
#include "shell/ui/BasePanel.h"

#include <functional>

namespace vm {

class Button;
class Text;
class RectTransform;

class TurnPanel : public BasePanel {
    VM_COMPONENT(TurnPanel, BasePanel)
public:
    static void Describe(TypeBuilder<TurnPanel>& t);

    static constexpr int kSegments = 8;
    /// Segment 8 is drawn on the wheel but never wins.
    static constexpr int kLastWinning = 7;
    static constexpr int kFiveDraws = 5;
    static constexpr float kSpinSeconds = 4.0f;
    static constexpr float kSegmentDegrees = 45.0f;

    /// What segment `dwId` grants: a notice kind of TipsPanel (0 for nothing) and an amount.
    struct Prize {
        int kind = 0;
        int amount = 0;
    };
    static Prize PrizeOf(int dwId);
    /// The wheel's resting z angle, in degrees within [0, 360), with `dwId` under the pointer.
    static float RestingAngle(int dwId) { return kSegmentDegrees * static_cast<float>(dwId - 1); }

    Ref<RectTransform> turnTable;  ///< the wheel; turned about its z axis
    Ref<Button> adDrawBtn;         ///< five spins for a video
    Ref<Button> coinDrawBtn;       ///< one spin for coins
    Ref<Button> closeBtn;
    Ref<Text> price;
    int drawPrice = 500;  ///< coins per spin
    TweenRef sequence;    ///< the running spin
    int dwId = 0;         ///< the segment drawn last, 1 to 7
    bool Drawflag = false;
    bool isFiveDraw = false;

    void Init() override;
    /// Fade-in, then the in-game native ad.
    void ShowPanel() override;
    /// Fade-out, then the home ad.
    void HidePanel(std::function<void()> cellBack) override;

    /// A paid spin, or the coin top-up when the coins do not reach the price.
    void PlayTurn();
    /// Asks for the video "Draws"; a watched one starts five spins.
    void AdPlayTurn();
    /// Draws the prize and starts turning the wheel onto it.
    void PlayDraw();
    /// Five spins, each after the notice of the one before was confirmed.
    Coroutine PlayFiveDraw();
    void ClearTween();
    void OnTurnUpdate();
    /// Grants the prize of `dwId` and shows its notice.
    void OnTurnFinished();

    /// Spins started since the panel opened, and notices confirmed (for tests and the driver).
    int spins = 0;
    int confirmed = 0;

private:
    void OnNoticeConfirmed();
    void SetButtons(bool adDraw, bool coinDraw, bool close);
};

}  // namespace vm
