// Ad slot numbers, native service calls and the facade's helpers.
#include "bridge/ads/AdShow.h"

#include "bridge/ClientIde.h"
#include "platform/core/Engine.h"

#include <ctime>
#include <fmt/format.h>
#include <utility>

namespace vm {

namespace {

// Held as an engine service, so adNum, FollowLanguage and AdFanYi work on the same instance within
// one engine.
struct AdShowState {
    int adNum = 0;
    std::function<bool()> isChinese;  // empty: English
};

// Common path of the numbered slots. The number travels as text, and test selects the test form of
// the call.
void Slot(const char* number, bool test = false) {
    ClientIdeSystem::Control(ClientIde::Native, number, test);
}

void DebugLog(const std::string& line) {
    // With no engine running the line is dropped, so helpers that log can also be called outside a
    // running game.
    if (Engine* engine = Engine::CurrentOrNull()) engine->log().Debug(line);
}

// Zero-padded year-month-day, for example 2024-03-05. The casts are needed because the calendar
// types do not convert to numbers implicitly.
std::string DateText(std::chrono::year_month_day d) {
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                       static_cast<unsigned>(d.day()));
}

}  // namespace

// Returns a reference into the service, so callers can write through it. It goes through
// Engine::Current, unlike the helpers here that allow for a missing engine.
int& AdShow::adNum() { return Engine::Current().Service<AdShowState>().adNum; }

void AdShow::AdCom() { Slot("101"); }
void AdShow::AdPause() {
    // Two requests go out in this order: slot 101, then the interstitial with its test flag set.
    AdCom();
    ClientIdeSystem::Control(ClientIde::Interstitial, true);
}
void AdShow::AdLoad() { Slot("102"); }
void AdShow::AdLoadEnd() { Slot("144"); }
void AdShow::AdWin() { Slot("103", true); }
void AdShow::AdLost() { Slot("104", true); }
void AdShow::AdLevelChoose() { Slot("105"); }
void AdShow::AdHome() { Slot("106"); }
void AdShow::AdOther() { Slot("107"); }
void AdShow::AdInGame() { Slot("108"); }
void AdShow::AdInGamePause() { Slot("109"); }
void AdShow::AdStartToGame() { Slot("110"); }

void AdShow::AdQuit() { ClientIdeSystem::Control(ClientIde::Quit); }
void AdShow::AdLogout() { ClientIdeSystem::Control(ClientIde::Logout); }
void AdShow::AdYscl() { ClientIdeSystem::Control(ClientIde::Yscl); }
void AdShow::AdMore() { ClientIdeSystem::Control(ClientIde::MoreExciting); }
void AdShow::AdSideBar() { ClientIdeSystem::Control(ClientIde::onSideBar); }
void AdShow::AdVibLong() { ClientIdeSystem::Control(ClientIde::vibLong); }
void AdShow::AdVibShort() { ClientIdeSystem::Control(ClientIde::vibShort); }

void AdShow::AdAlert(const std::string& ch, const std::string& en) {
    // The language is chosen when the toast is requested; the native side receives just the one
    // text.
    ClientIdeSystem::Control(ClientIde::Alert, AdFanYi(ch, en));
}

void AdShow::AdQuitFrom(Action action, Action exitAction) {
    ClientIdeSystem::Control(
        ClientIde::ChannelInfo,
        ClientIdeSystem::ChannelCallback(
            [action = std::move(action), exitAction = std::move(exitAction)](ChannelObj c) {
                const Action& chosen = c.showExit ? action : exitAction;
                // Calling an empty std::function throws, so an action that was not given is
                // skipped.
                if (chosen) chosen();
            }));
}

void AdShow::AdIsOppo(Action action) {
    ClientIdeSystem::Control(ClientIde::ChannelInfo,
                             ClientIdeSystem::ChannelCallback([action = std::move(action)](ChannelObj c) {
                                 // Logged before the comparison, so the name appears for every
                                 // channel and not just for oppo.
                                 DebugLog(ChannelName(c.initChannel));
                                 if (c.initChannel == Channel::oppo && action) action();
                             }));
}

void AdShow::AdDesktop(Action istrue, Action isfalse) {
    ClientIdeSystem::Control(
        ClientIde::installShortcut,
        ClientIdeSystem::BoolCallback([istrue = std::move(istrue), isfalse = std::move(isfalse)](bool done) {
            // The caller's action runs before the log line in both branches, and the line is
            // written even when no action was given.
            if (done) {
                if (istrue) istrue();
                DebugLog("创建桌面图标成功!");
            } else {
                if (isfalse) isfalse();
                DebugLog("创建桌面图标失败!");
            }
        }));
}

std::string AdShow::AdFanYi(const std::string& ch, const std::string& en) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return en;
    const AdShowState& state = engine->Service<AdShowState>();
    // The predicate is tested before it is called, so English is used until FollowLanguage has set
    // one. It is asked anew for each text, so a change in its answer takes effect with the next
    // call.
    return state.isChinese && state.isChinese() ? ch : en;
}

void AdShow::FollowLanguage(Engine& engine, std::function<bool()> isChinese) {
    engine.Service<AdShowState>().isChinese = std::move(isChinese);
}

int AdShow::AdDayDiff(Clock::TimePoint dateStart, Clock::TimePoint dateEnd) {
    // Both moments are cut down to local dates before subtracting. From 23:50 on 1 March to 00:10
    // on 2 March is 1 day although only 20 minutes pass; swapping the arguments gives -1.
    const auto start = Clock::LocalDate(dateStart);
    const auto end = Clock::LocalDate(dateEnd);
    // A year_month_day has no day subtraction of its own; sys_days turns each date into a day
    // count, which handles month lengths and leap years.
    const int days = static_cast<int>((std::chrono::sys_days{end} - std::chrono::sys_days{start}).count());
    DebugLog(DateText(end) + "-" + DateText(start) + "=" + std::to_string(days));
    return days;
}

void AdShow::rewardedVideo(const std::string& purpose, ClientIdeSystem::BoolCallback callback, bool test) {
    // The callback is handed over by move, and its later use is up to the bridge; nothing is kept
    // in this class.
    ClientIdeSystem::Control(ClientIde::Video, purpose, test, std::move(callback));
}

}  // namespace vm
