// The daily sign-in: today's index from the stored start date, the loaded states, the rewards of
// every day, the seven-day end, a make-up sign-in that pays the day it was asked for, an item
// reward that meets the worn item, and stored values that make no sense.
#include "rewards/signin/SignPanel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/store/KeyValueStore.h"
#include "rewards/shop/WardrobeKeys.h"
#include "rewards/signin/ShortDate.h"
#include "tests/shell/menu/MenuGame.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <ctime>
#include <functional>
#include <string>

namespace vm {
namespace {

using namespace std::chrono;
using test::MenuGame;

constexpr year_month_day kToday = 2026y / December / 22;

/// The menu at 10:00 on kToday, with `setup` applied to the store before the calendar opens.
struct SignGame : MenuGame {
    template <typename Setup>
    explicit SignGame(Setup setup) {
        engine->clock().Set(Local(kToday));
        menu = EnterMenu();
        progress().SetCoins(0);
        progress().SetBrawns(0);
        setup(store());
        Click(menu->signBtn.get());
        Run(0.7f);
        panel = dynamic_cast<SignPanel*>(ui().Find("SignPanel"));
    }
    SignGame() : SignGame([](KeyValueStore&) {}) {}

    static Clock::TimePoint Local(year_month_day date) {
        std::tm tm{};
        tm.tm_year = static_cast<int>(date.year()) - 1900;
        tm.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
        tm.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
        tm.tm_hour = 10;
        tm.tm_isdst = -1;
        return system_clock::from_time_t(std::mktime(&tm));
    }
    /// A calendar started `daysAgo` days before kToday, with the given states.
    static auto Started(int daysAgo, std::array<int, SignPanel::kDays> states, int count = 1) {
        return [=](KeyValueStore& s) {
            s.SetInt("checkDayCount", count);
            s.SetString("checkDay", ShortDateText(sys_days{kToday} - days{daysAgo}));
            for (int i = 0; i < SignPanel::kDays; ++i) s.SetInt(SignPanel::RecordKey(i), states[i]);
        };
    }
    KeyValueStore& store() { return engine->store(); }
    bool Marker(int entry, int child) {
        return panel->checkInButtons[entry]->transform().GetChild(child)->gameObject().activeSelf();
    }
    void SignVia(int day) {
        panel->Sign(day);
        Run(0.7f);
    }

    MainPanel* menu = nullptr;
    SignPanel* panel = nullptr;
};

TEST(ShortDate, ReadsBackWhatItWritesAndRefusesWhatIsNoDate) {
    for (const year_month_day d : {2026y / December / 22, 2027y / January / 1, 2028y / February / 29}) {
        SCOPED_TRACE(ShortDateText(d));
        EXPECT_EQ(ParseShortDate(ShortDateText(d)), d);
    }
    EXPECT_EQ(ParseShortDate("2026-12-22"), 2026y / December / 22);
    for (const char* bad : {"", "yesterday", "2026-13-40", "2026-02-30", "2026-12-22 junk"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseShortDate(bad).has_value());
    }
}

TEST(SignPanel, TodaysIndexFollowsTheStartDate) {
    struct Case {
        int daysAgo;
        int diffDay;
    };
    // Seven or more days after the start the index stays at 7; a clock set back gives a negative one.
    const Case cases[] = {{0, 0}, {1, 1}, {3, 3}, {6, 6}, {7, 7}, {30, 7}, {-2, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("started " + std::to_string(c.daysAgo) + " days ago");
        SignGame game(SignGame::Started(c.daysAgo, {2, 1, 1, 1, 1, 1, 1}));
        ASSERT_NE(game.panel, nullptr);
        EXPECT_EQ(game.panel->diffDay, c.diffDay);
    }
}

TEST(SignPanel, EntriesPastTodayArePendingAndTheMarkersShowEachState) {
    // Day 4: day 1 signed, day 2 never pending (a missed day before today), day 3 pending.
    SignGame game(SignGame::Started(3, {2, 0, 1, 0, 0, 0, 0}));
    ASSERT_NE(game.panel, nullptr);
    EXPECT_EQ(game.panel->checkInRecords, (std::array<int, 7>{2, 0, 1, 0, 1, 1, 1}));
    EXPECT_TRUE(game.Marker(0, SignPanel::kSignedMarker));
    EXPECT_FALSE(game.Marker(1, SignPanel::kPendingMarker));  // left as laid out
    EXPECT_FALSE(game.Marker(1, SignPanel::kTodayMarker));
    EXPECT_TRUE(game.Marker(2, SignPanel::kPendingMarker));
    EXPECT_TRUE(game.Marker(3, SignPanel::kTodayMarker));
    EXPECT_FALSE(game.Marker(3, SignPanel::kPendingMarker));
    EXPECT_TRUE(game.Marker(5, SignPanel::kPendingMarker));
    // Pending in memory only, until the next sign-in writes the states.
    EXPECT_EQ(game.store().GetInt(SignPanel::RecordKey(5)), 0);
}

TEST(SignPanel, EachDayPaysItsReward) {
    struct Case {
        int day;
        int coins, brawns;
        WardrobeKind kind;
        int item;
    };
    const Case cases[] = {
        {1, 500, 0, WardrobeKind::Skin, -1}, {2, 0, 50, WardrobeKind::Skin, -1},
        {3, 0, 0, WardrobeKind::Hat, 3},     {4, 0, 0, WardrobeKind::Glasses, 1},
        {5, 0, 0, WardrobeKind::Hat, 1},     {6, 0, 0, WardrobeKind::Wear, 6},
        {7, 0, 0, WardrobeKind::Glasses, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day));
        SignGame game(c.day == 1 ? [](KeyValueStore&) {}
                                 : std::function<void(KeyValueStore&)>(
                                       SignGame::Started(c.day - 1, {2, 0, 0, 0, 0, 0, 0})));
        ASSERT_NE(game.panel, nullptr);
        game.SignVia(c.day);
        EXPECT_EQ(game.progress().Coins(), c.coins);
        EXPECT_EQ(game.progress().Brawns(), c.brawns);
        if (c.item >= 0) {
            EXPECT_EQ(game.store().GetInt(OwnershipKey(c.kind, c.item)), kItemOwned);
        }
        EXPECT_EQ(game.store().GetInt(SignPanel::RecordKey(c.day - 1)), SignPanel::kSigned);
        EXPECT_EQ(game.PanelState("TipsPanel"), "open");
    }
}

TEST(SignPanel, TheFirstSignInStartsTheCalendar) {
    SignGame game;
    ASSERT_NE(game.panel, nullptr);
    game.SignVia(5);  // any entry signs today's
    EXPECT_EQ(game.store().GetInt("checkDayCount"), 1);
    EXPECT_EQ(ParseShortDate(game.store().GetString("checkDay")), kToday);
    EXPECT_EQ(game.store().GetInt(SignPanel::RecordKey(0)), SignPanel::kSigned);
    for (int i = 1; i < SignPanel::kDays; ++i)
        EXPECT_EQ(game.store().GetInt(SignPanel::RecordKey(i)), SignPanel::kPending);
    // The same day again: the alert, nothing more.
    const std::size_t mark = game.callCount();
    game.SignVia(1);
    EXPECT_EQ(game.AlertsSince(mark), (std::vector<std::string>{"Signed in!"}));
    EXPECT_EQ(game.progress().Coins(), 500);
    EXPECT_EQ(game.store().GetInt("checkDayCount"), 1);
}

TEST(SignPanel, SevenDaysAfterTheStartSigningEndsButPendingDaysCanBeClaimed) {
    SignGame game(SignGame::Started(9, {2, 2, 1, 2, 2, 2, 2}, 6));
    ASSERT_NE(game.panel, nullptr);
    const std::size_t mark = game.callCount();
    game.SignVia(7);
    EXPECT_EQ(game.AlertsSince(mark), (std::vector<std::string>{"The sign-in calendar is complete!"}));
    EXPECT_EQ(game.store().GetInt("checkDayCount"), 6);
    for (int i = 0; i < SignPanel::kDays; ++i) EXPECT_FALSE(game.Marker(i, SignPanel::kTodayMarker));
    game.panel->BuSign(3);
    game.Answer("callMsg", "1");
    EXPECT_EQ(game.store().GetInt(OwnershipKey(WardrobeKind::Hat, 3)), kItemOwned);
}

TEST(SignPanel, AMakeUpPaysTheDayItWasAskedForEvenIfASignInCameBetween) {
    SignGame game(SignGame::Started(1, {2, 0, 1, 1, 1, 1, 1}));
    ASSERT_NE(game.panel, nullptr);
    game.panel->BuSign(5);
    game.SignVia(2);  // today's sign-in while the video plays
    game.Answer("callMsg", "1");
    EXPECT_EQ(game.store().GetInt(SignPanel::RecordKey(4)), SignPanel::kSigned);
    EXPECT_EQ(game.store().GetInt(OwnershipKey(WardrobeKind::Hat, 1)), kItemOwned);
    EXPECT_EQ(game.store().GetInt(SignPanel::RecordKey(1)), SignPanel::kSigned);
    // A make-up leaves the count and the start date alone.
    EXPECT_EQ(game.store().GetInt("checkDayCount"), 2);
}

TEST(SignPanel, AnItemRewardLeavesTheWornItemWorn) {
    SignGame game([](KeyValueStore& s) {
        SignGame::Started(2, {2, 2, 0, 1, 1, 1, 1})(s);
        s.SetInt(OwnershipKey(WardrobeKind::Hat, 3), kItemInUse);
        s.SetInt(SelectionKey(WardrobeKind::Hat), 3);
    });
    ASSERT_NE(game.panel, nullptr);
    game.SignVia(3);
    EXPECT_EQ(game.store().GetInt(OwnershipKey(WardrobeKind::Hat, 3)), kItemInUse);
    EXPECT_EQ(game.store().GetInt(SelectionKey(WardrobeKind::Hat)), 3);
}

TEST(SignPanel, StoredNonsenseIsReadSensiblyWithOneLineEach) {
    struct Case {
        const char* what;
        std::function<void(KeyValueStore&)> setup;
        const char* line;
        int diffDay;
    };
    const Case cases[] = {
        {"a negative count", [](KeyValueStore& s) { s.SetInt("checkDayCount", -4); },
         "checkDayCount -4 is negative; read as 0", 0},
        {"a start date that does not parse",
         [](KeyValueStore& s) {
             s.SetInt("checkDayCount", 2);
             s.SetString("checkDay", "next Tuesday");
         },
         "checkDay 'next Tuesday' is not a date; the calendar counts from today", 0},
        {"a state out of range",
         [](KeyValueStore& s) {
             SignGame::Started(1, {7, -1, 1, 1, 1, 1, 1})(s);
         },
         "CheckInRecord0 holds 7; read as 2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SignGame game(c.setup);
        ASSERT_NE(game.panel, nullptr);
        EXPECT_EQ(game.engine->log().Count(c.line), 1u);
        EXPECT_EQ(game.panel->diffDay, c.diffDay);
    }
    // A negative count is a calendar not started: one first sign-in, not one every visit.
    SignGame negative(cases[0].setup);
    negative.SignVia(1);
    EXPECT_EQ(negative.store().GetInt("checkDayCount"), 1);
    // An unreadable date is replaced by today's, so the calendar moves on tomorrow.
    SignGame unreadable(cases[1].setup);
    EXPECT_EQ(ParseShortDate(unreadable.store().GetString("checkDay")), kToday);
    // The out-of-range states read as signed and not signed.
    SignGame outOfRange(cases[2].setup);
    EXPECT_EQ(outOfRange.panel->checkInRecords[0], SignPanel::kSigned);
    EXPECT_EQ(outOfRange.panel->checkInRecords[1], SignPanel::kNotSigned);
}

}  // namespace
}  // namespace vm
