// The advertising facade: the game asks for ads and other native services by purpose (the home
// screen shows, the player lost) and never deals with call names or slot numbers. Also the
// text-by-language choice, the native toast and the calendar-day difference used everywhere.
#pragma once

#include "bridge/ClientIdeSystem.h"
#include "platform/core/Clock.h"
#include "platform/core/Component.h"

#include <functional>
#include <string>

namespace vm {

class Engine;

/// Purposes of rewarded videos, as the native side sees them. The lucky bags' "Random props" and
/// "Lucky bag rain" are their own operation constants.
struct VideoPurpose {
    static constexpr const char* Coins = "Coins";              ///< coin top-up
    static constexpr const char* Brawns = "Brawns";            ///< stamina top-up
    static constexpr const char* unLock = "unLock";            ///< level unlock
    static constexpr const char* sign = "sign";                ///< make-up sign-in
    static constexpr const char* Draws = "Draws";              ///< prize wheel
    static constexpr const char* GirdDraw = "GirdDraw";        ///< nine-grid draw
    static constexpr const char* GetPackItem = "GetPackItem";  ///< gift pack
};

/// Every operation is static and sends through the running engine; none reports failure, and the
/// native side may ignore any request.
class AdShow : public Component {
    VM_COMPONENT(AdShow, Component)
public:
    using Action = std::function<void()>;

    /// Kept for the game's data; nothing reads it. One per engine.
    static int& adNum();

    // Native ad slots ("ADShowNative" with the slot number; the test form where noted).
    static void AdCom();          ///< 101: most menu panels open, wardrobe tabs, level pages
    static void AdPause();        ///< 101, then the test interstitial: the pause panel opens
    static void AdLoad();         ///< 102: start and loading screens begin
    static void AdLoadEnd();      ///< 144: start and loading screens end
    static void AdWin();          ///< 103, test form: the win panel opens
    static void AdLost();         ///< 104, test form: the loss panel opens
    static void AdLevelChoose();  ///< 105: the level panel opens
    static void AdHome();         ///< 106: the main menu shows, panels close, back home
    static void AdOther();        ///< 107
    static void AdInGame();       ///< 108: in-level panels, cat actions, leaving win/loss/pause
    static void AdInGamePause();  ///< 109
    static void AdStartToGame();  ///< 110

    // Native services.
    static void AdQuit();  ///< the quit dialog
    static void AdLogout();
    static void AdYscl();     ///< the privacy policy
    static void AdMore();     ///< the more-games page
    static void AdSideBar();  ///< the side-bar view
    static void AdVibLong();
    static void AdVibShort();
    /// A native toast with the current language's text.
    static void AdAlert(const std::string& ch, const std::string& en);

    /// Asks for the channel configuration; on the answer runs `action` when the channel shows an
    /// exit entry, else `exitAction` (each only if given). The actions are kept until the answer:
    /// a component passing its own work wraps it with vm::Weak.
    static void AdQuitFrom(Action action, Action exitAction);
    /// Asks for the channel configuration, logs the channel's name and runs `action` (if given)
    /// only on the channel oppo. Same keeping rule as AdQuitFrom.
    static void AdIsOppo(Action action);
    /// Asks the native side to add a desktop shortcut; runs `istrue` or `isfalse` (if given) with
    /// the result. Same keeping rule as AdQuitFrom.
    static void AdDesktop(Action istrue, Action isfalse);

    /// `ch` when the current language is Chinese, else `en`.
    static std::string AdFanYi(const std::string& ch, const std::string& en);
    /// Makes the facade's texts in `engine` follow `isChinese`. The current language belongs to
    /// the shell, which sits above the bridge, so its LanguageManager hands it down here as it
    /// fixes it. Until then, and with no engine running, the texts are English.
    static void FollowLanguage(Engine& engine, std::function<bool()> isChinese);
    /// Whole calendar days from the local date of `dateStart` to that of `dateEnd` (negative when
    /// the end lies before the start); the times of day do not count. Logs end-start=days.
    static int AdDayDiff(Clock::TimePoint dateStart, Clock::TimePoint dateEnd);

    /// Asks for a rewarded video for `purpose` (a VideoPurpose). `callback` replaces any pending
    /// video callback and receives true once the video was watched to the end, false when it
    /// failed, nothing when no answer comes. `test` sends the test form "TestADShowVideo", as
    /// every reward panel does; the lucky bags send "ADShowVideo" itself. A component passing its
    /// own work wraps it with vm::Weak.
    static void rewardedVideo(const std::string& purpose, ClientIdeSystem::BoolCallback callback,
                              bool test = true);
};

}  // namespace vm
