// The advertising facade: what each operation sends, the text choice by language, the calendar-day
// difference, the channel-dependent helpers and the rewarded-video protocol.
#include "bridge/ads/AdShow.h"

#include "shell/language/LanguageManager.h"
#include "tests/bridge/ads/AdBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace vm {
namespace {

using test::AdBridge;
using test::Calls;

// ASSERT cannot be used in a function that returns a value. A text that does not parse is reported
// by EXPECT, and the default time point lets the test go on.
Clock::TimePoint At(const char* local) {
    const auto t = Clock::ParseLocal(local);
    EXPECT_TRUE(t.has_value()) << local;
    return t.value_or(Clock::TimePoint{});
}

TEST(AdShow, EachOperationSendsItsCallAndSlotNumber) {
    struct Case {
        const char* operation;
        // A plain function pointer is enough, because the operations in the table are static and
        // take no arguments.
        void (*send)();
        const char* name;
        const char* parameter;
    };
    // The slot number travels as text in the parameter. AdWin and AdLost use TestADShowNative,
    // while the other slots go through ADShowNative. Operations without a slot send an empty
    // parameter.
    const Case cases[] = {
        {"AdCom", AdShow::AdCom, "ADShowNative", "101"},
        {"AdLoad", AdShow::AdLoad, "ADShowNative", "102"},
        {"AdLoadEnd", AdShow::AdLoadEnd, "ADShowNative", "144"},
        {"AdWin", AdShow::AdWin, "TestADShowNative", "103"},
        {"AdLost", AdShow::AdLost, "TestADShowNative", "104"},
        {"AdLevelChoose", AdShow::AdLevelChoose, "ADShowNative", "105"},
        {"AdHome", AdShow::AdHome, "ADShowNative", "106"},
        {"AdOther", AdShow::AdOther, "ADShowNative", "107"},
        {"AdInGame", AdShow::AdInGame, "ADShowNative", "108"},
        {"AdInGamePause", AdShow::AdInGamePause, "ADShowNative", "109"},
        {"AdStartToGame", AdShow::AdStartToGame, "ADShowNative", "110"},
        {"AdQuit", AdShow::AdQuit, "ADShowQuit", ""},
        {"AdLogout", AdShow::AdLogout, "onLogout", ""},
        {"AdYscl", AdShow::AdYscl, "YinSiZhengCe", ""},
        {"AdMore", AdShow::AdMore, "ADShowMoreExciting", ""},
        {"AdSideBar", AdShow::AdSideBar, "onShowSideCardView", ""},
        {"AdVibLong", AdShow::AdVibLong, "onVibrateLong", ""},
        {"AdVibShort", AdShow::AdVibShort, "onVibrateShort", ""},
    };
    // One bridge serves all rows, since TakeCalls moves its mark each time. An operation that sent
    // a second call would fail at its own row.
    AdBridge bridge;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        c.send();
        EXPECT_EQ(bridge.TakeCalls(), (Calls{{c.name, c.parameter}}));
    }
}

TEST(AdShow, PauseShowsTheMenuSlotThenTheTestInterstitial) {
    AdBridge bridge;
    AdShow::AdPause();
    // The comparison covers the order too: the native slot goes first and the interstitial second.
    EXPECT_EQ(bridge.TakeCalls(), (Calls{{"ADShowNative", "101"}, {"TestADInterstitial", ""}}));
}

// Through the shell's LanguageManager, which fixes the language and hands it down to the facade.
TEST(AdShow, TextAndToastFollowTheDeviceLanguage) {
    struct Case {
        const char* deviceTag;
        const char* chosen;
    };
    // Both zh_TW and zh-Hans give the Chinese text, so separator and region do not matter.
    // Japanese has no text of its own and gets the English one.
    const Case cases[] = {
        {"zh_TW", "奖励已发放"},
        {"zh-Hans", "奖励已发放"},
        {"ja_JP", "Reward granted"},
        {"en_US.UTF-8", "Reward granted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceTag);
        // Uses a bare engine instead of AdBridge, whose constructor sets the language itself and
        // would hide what LanguageManager does.
        Engine engine(EngineDef{.device = Device{.language = c.deviceTag}});
        // No frame runs in this test, so the manager has to fix the language as soon as it is
        // added.
        engine.CreateObject("LanguageManager").AddComponent<LanguageManager>();
        EXPECT_EQ(AdShow::AdFanYi("奖励已发放", "Reward granted"), c.chosen);
        AdShow::AdAlert("奖励已发放", "Reward granted");
        // AdFanYi only returns the chosen text; the single call comes from AdAlert. The ASSERT
        // also protects the indexing below.
        ASSERT_EQ(engine.native().Calls().size(), 1u);
        EXPECT_EQ(engine.native().Calls()[0].name, "ADShowAlert");
        EXPECT_EQ(engine.native().Calls()[0].parameter, c.chosen);
    }
}

TEST(AdShow, DayDifferenceCountsCalendarDaysNotHours) {
    struct Case {
        const char* start;
        const char* end;
        int days;
    };
    // Only the dates count: two minutes across midnight make 1, and almost 24 hours within one
    // date make 0. An earlier end date gives a negative result. 2028 is a leap year, so February
    // 28 to March 1 is 2. March 1 to November 1 is 245 days, even where a clock change makes the
    // elapsed hours uneven.
    const Case cases[] = {
        {"2026-12-21 23:59:00", "2026-12-22 00:01:00", 1},
        {"2026-12-22 00:00:00", "2026-12-22 23:59:59", 0},
        {"2026-12-22 23:59:59", "2026-12-22 00:00:00", 0},
        {"2026-12-22 00:01:00", "2026-12-21 23:59:00", -1},
        {"2026-12-31 12:00:00", "2027-01-01 08:00:00", 1},
        {"2026-12-22 10:00:00", "2027-01-05 09:00:00", 14},
        {"2028-02-28 10:00:00", "2028-03-01 10:00:00", 2},
        {"2026-03-01 10:00:00", "2026-11-01 10:00:00", 245},
    };
    // AdDayDiff does not take the engine, but its log line ends up in this engine's log, so the
    // engine has to exist before the loop.
    Engine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " -> " + c.end);
        EXPECT_EQ(AdShow::AdDayDiff(At(c.start), At(c.end)), c.days);
    }
    // The logged line puts the end date first, then the start date and the result; this one comes
    // from the first row.
    EXPECT_TRUE(engine.log().Contains("2026-12-22-2026-12-21=1"));
}

TEST(AdShow, QuitFromRunsTheFirstActionWhenTheChannelShowsAnExitEntry) {
    struct Case {
        const char* answer;
        const char* ran;
    };
    // A missing showExit counts as false, so the vivo answer runs the second action.
    const Case cases[] = {
        {R"({"showExit":true})", "action"},
        {R"({"showExit":false})", "exit"},
        {R"({"channelName":"vivo"})", "exit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        AdBridge bridge;
        std::vector<std::string> ran;
        AdShow::AdQuitFrom([&] { ran.push_back("action"); }, [&] { ran.push_back("exit"); });
        EXPECT_EQ(bridge.TakeCalls(), (Calls{{"onChannelInfo", ""}}));
        // Neither action may run before the channel has answered.
        EXPECT_TRUE(ran.empty());
        bridge.Answer("callChannel", c.answer);
        // Comparing the whole list also proves that the other action did not run and that the
        // chosen one ran once.
        EXPECT_EQ(ran, std::vector<std::string>{c.ran});
    }
}

TEST(AdShow, QuitFromWithoutTheChosenActionDoesNothing) {
    AdBridge bridge;
    bool exited = false;
    // showExit picks the first action, which is null here. The request does not fall back to the
    // second one, so exited stays false.
    AdShow::AdQuitFrom(nullptr, [&] { exited = true; });
    bridge.Answer("callChannel", R"({"showExit":true})");
    EXPECT_FALSE(exited);
    AdShow::AdQuitFrom([] {}, nullptr);
    bridge.Answer("callChannel", R"({"showExit":false})");
    // Both requests were taken off the queue although neither had an action to run. One left
    // behind would receive the answer meant for a later request.
    EXPECT_TRUE(bridge.receiver->ActionCh.empty());
}

TEST(AdShow, IsOppoRunsOnlyOnTheOppoChannel) {
    struct Case {
        const char* channel;
        bool runs;
    };
    // Only the exact name "oppo" runs the action. This is narrower than AdShowTurn, which also
    // reacts to oppo_rpk and oppo_o_rpk.
    const Case cases[] = {
        {"oppo", true}, {"oppo_rpk", false}, {"oppo_o_rpk", false}, {"vivo", false}, {"Null", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        AdBridge bridge;
        bool ran = false;
        AdShow::AdIsOppo([&] { ran = true; });
        EXPECT_EQ(bridge.TakeCalls(), (Calls{{"onChannelInfo", ""}}));
        bridge.Answer("callChannel", std::string(R"({"channelName":")") + c.channel + "\"}");
        EXPECT_EQ(ran, c.runs);
        // The channel name is logged whether or not the action runs.
        EXPECT_TRUE(bridge.engine.log().Contains(c.channel));
    }
}

TEST(AdShow, DesktopShortcutRunsTheActionOfTheResult) {
    struct Case {
        const char* answer;
        const char* ran;
        const char* logged;
    };
    // Success is the exact text "true". "TRUE" differs in case and is handled as a failure, with
    // the failure line in the log.
    const Case cases[] = {
        {"true", "istrue", "创建桌面图标成功!"},
        {"false", "isfalse", "创建桌面图标失败!"},
        {"TRUE", "isfalse", "创建桌面图标失败!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        AdBridge bridge;
        std::vector<std::string> ran;
        AdShow::AdDesktop([&] { ran.push_back("istrue"); }, [&] { ran.push_back("isfalse"); });
        EXPECT_EQ(bridge.TakeCalls(), (Calls{{"onInstallShortcut", ""}}));
        // The result arrives through callBool, separate from the channel answers.
        bridge.Answer("callBool", c.answer);
        EXPECT_EQ(ran, std::vector<std::string>{c.ran});
        EXPECT_TRUE(bridge.engine.log().Contains(c.logged));
    }
}

/// The rewarded video as every reward panel asks for it, and the answers it gets.
class AdShowVideo : public ::testing::Test {
protected:
    AdBridge bridge;
    // One entry per result in order of arrival; an empty list means that no request has been
    // answered yet.
    std::vector<bool> results;
    // The test flag picks the call: true sends TestADShowVideo and false sends ADShowVideo, each
    // with the purpose as its parameter.
    void Request(const char* purpose, bool test = true) {
        AdShow::rewardedVideo(
            purpose, [this](bool watched) { results.push_back(watched); }, test);
    }
};

TEST_F(AdShowVideo, SendsTheTestFormWithThePurpose) {
    Request(VideoPurpose::sign);
    // A purpose need not be one of the VideoPurpose constants; this text goes out unchanged,
    // spaces included.
    Request("Lucky bag rain", false);
    EXPECT_EQ(bridge.TakeCalls(), (Calls{{"TestADShowVideo", "sign"}, {"ADShowVideo", "Lucky bag rain"}}));
}

TEST_F(AdShowVideo, GrantsOnlyAfterAWatchedVideo) {
    Request(VideoPurpose::Coins);
    bridge.Answer("callMsg", "");
    EXPECT_TRUE(results.empty()) << "an empty answer leaves the video waiting";
    bridge.Answer("callMsg", "1");
    EXPECT_EQ(results, std::vector<bool>{true});
    // The first result ended the request, so neither a repeated success nor a late failure finds a
    // callback to run. Without that, one video could grant its reward twice.
    bridge.Answer("callMsg", "1");
    bridge.Answer("callFail", "late");
    EXPECT_EQ(results, std::vector<bool>{true}) << "one video, one result";
}

TEST_F(AdShowVideo, FailureAnswersFalse) {
    Request(VideoPurpose::Draws);
    // The reason text does not reach the callback, which just receives false.
    bridge.Answer("callFail", "closed early");
    EXPECT_EQ(results, std::vector<bool>{false});
}

// Only one video can be pending, unlike channel requests, which queue up. The replaced callback is
// dropped without even a false, so its panel hears nothing.
TEST_F(AdShowVideo, ANewRequestReplacesAPendingOne) {
    bool firstCalled = false;
    AdShow::rewardedVideo(VideoPurpose::unLock, [&](bool) { firstCalled = true; });
    Request(VideoPurpose::Brawns);
    // "done" grants the reward just as "1" does in the test above.
    bridge.Answer("callMsg", "done");
    EXPECT_FALSE(firstCalled);
    EXPECT_EQ(results, std::vector<bool>{true});
}

}  // namespace
}  // namespace vm
