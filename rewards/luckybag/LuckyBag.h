// What the lucky-bag panels share: the pop-and-sway animation of a bag, the close button that
// appears late, the prize tables and the grant with its notice, and closing an event (its template
// copy goes, and the game behind runs again).
#pragma once

#include "platform/core/Coroutine.h"
#include "platform/core/Object.h"

#include <functional>
#include <string_view>

namespace vm {

class Button;
class Component;
class Engine;
class GameObject;
class Random;

namespace luckybag {

/// The video message every panel prints as it asks for its video.
inline constexpr const char* kVideoMessage = "请求视频，需要制定类型 JOperate.LBR或JOperate.RP";
inline constexpr float kTapSeconds = 0.1f;  ///< the bars' decay step
inline constexpr float kDecayPerStep = 0.1f;

struct Prize {
    int kind = 1;  ///< TipsPanel notice kind: 1 coins, 2 brawns
    int amount = 0;
};
/// A bag's prize, drawn uniformly from six: 100, 200 or 300 coins, or 1, 2 or 3 brawns.
Prize DrawBagPrize(Random& random);
/// The coin-only panel's prize: 30, 50, 80, 100, 150 or 180 coins.
Prize DrawCoinPrize(Random& random);

/// Grants `prize`, lets the game behind run again, closes `panelType` (when not empty) and shows
/// the notice, whose confirmation refreshes the main menu's coins (and brawns, unless
/// `coinsOnly`). Works after the event's panel is gone: the video answer comes later.
void GrantPrize(Engine& engine, Prize prize, std::string_view panelType, bool coinsOnly);

/// Shows `look`, shrinks its child 0 to nothing and, after 0.1 s of real time, pops it in and
/// sways it back and forth for good, on real time.
void PlayLook(Component& owner, GameObject* look);

/// Shows the close button at scale 0, waits `seconds` of real time and bounces it in over
/// `fadeSeconds`, on real time. Started on the panel, so it stops with it.
Coroutine ShowCloseButtonLater(Ref<Button> closeBtn, int seconds, float fadeSeconds);

/// A bag's bar losing `kDecayPerStep` taps every `kTapSeconds` of real time, never below 0, until
/// `taps` reaches `max`; `show` redraws the bar after each step. Started on the panel, so it stops
/// with it (and `taps`, `max` live in that panel).
Coroutine DecayTaps(float& taps, const int& max, std::function<void()> show);

/// One tap on a bag: counted, with the short vibration and the tap sound.
void CountTap(float& taps);

/// An event's panel is going: destroys the template copies tagged `tag` and sets the time scale
/// back to 1, so that closing without a video (or a video that fails) never leaves the game
/// frozen behind a panel that can no longer be tapped.
void EndEvent(Engine& engine, std::string_view tag);

}  // namespace luckybag
}  // namespace vm
