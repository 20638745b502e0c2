// The progress store: the fresh install and the first start, lazy reads with their not-loaded
// markers, write-through saves, the regeneration ceiling and the regeneration tick (intervals,
// stamp restarts, timer text, and stamps that are missing, unreadable or ahead of the clock).
#include "shell/progress/BrawnManager.h"

#include "platform/core/Engine.h"
#include "platform/store/MemoryStore.h"
#include "tests/platform/core/ScopedZone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using vm::Clock;
using vm::Engine;
using vm::EngineDef;
using vm::RegenerationTick;
using vm::StoreValues;
using Progress = vm::BrawnManager;

// This text has no offset, so it means a different instant in each time zone. Expected stamps are
// therefore built with Stamp() instead of being spelled out, except where a test fixes the zone
// itself.
constexpr const char* kStart = "2026-12-22 10:00:00";

// The parse result is dereferenced without a check, so `text` has to be a valid local time.
// Unreadable stamps go into the store as plain strings and never through here.
Clock::TimePoint At(const char* text) { return *Clock::ParseLocal(text); }
/// The stamp the game writes at the local time `text`.
std::string Stamp(const char* text) { return Clock::FormatLocalWithOffset(At(text)); }

/// A store that keeps apart what was written and what a Save made durable, so a test sees
/// exactly what a killed process would find at the next start.
class DiskStore final : public vm::KeyValueStore {
public:
    int GetInt(const std::string& key, int fallback = 0) const override {
        return live_.GetInt(key, fallback);
    }
    float GetFloat(const std::string& key, float fallback = 0.0f) const override {
        return live_.GetFloat(key, fallback);
    }
    std::string GetString(const std::string& key, const std::string& fallback = "") const override {
        return live_.GetString(key, fallback);
    }
    // Setters and deletes touch only the live values. A change that is never followed by Save is
    // visible to the getters but missing from saved().
    void SetInt(const std::string& key, int value) override { live_.Set(key, value); }
    void SetFloat(const std::string& key, float value) override { live_.Set(key, value); }
    void SetString(const std::string& key, const std::string& value) override { live_.Set(key, value); }
    bool HasKey(const std::string& key) const override { return live_.Has(key); }
    void DeleteKey(const std::string& key) override { live_.Erase(key); }
    void DeleteAll() override { live_.Clear(); }
    // The whole live set is copied, so one Save makes all earlier writes and deletes durable
    // together, whichever key prompted it.
    bool Save() override {
        saved_ = live_;
        return true;
    }

    // The reference stays good across later saves, because Save assigns into the same object; a
    // test may take it once and read it after further changes.
    const StoreValues& saved() const { return saved_; }

private:
    StoreValues live_;
    StoreValues saved_;
};

/// A game on a fresh install whose clock stands at kStart. Tests that need several fresh
/// installs make more with Install(); the latest made is the current engine.
class BrawnManager : public ::testing::Test {
protected:
    struct Install {
        Install() {
            auto owned = std::make_unique<DiskStore>();
            // The raw pointer is taken before the engine receives ownership, because `owned` is
            // empty after the move. It is valid as long as `engine` lives.
            disk = owned.get();
            engine = std::make_unique<Engine>(EngineDef{.store = std::move(owned)});
            engine->clock().Set(At(kStart));
        }
        // Instance() answers for the current engine, not for this Install. Once a later Install
        // exists, bm() of an older one reaches the newer progress until MakeCurrent switches back,
        // whereas store() and `disk` stay with their own engine.
        Progress& bm() { return Progress::Instance(); }
        vm::KeyValueStore& store() { return engine->store(); }
        std::string savedStamp() const { return disk->saved().GetString("VelmoraBrawnsTime", ""); }

        DiskStore* disk = nullptr;
        std::unique_ptr<Engine> engine;
    };

    Progress& bm() { return game.bm(); }
    vm::KeyValueStore& store() { return game.store(); }
    Clock& clock() { return game.engine->clock(); }

    // The test framework builds a new fixture for each test, so each one starts with an empty
    // store and a manager that has loaded nothing.
    Install game;
};

TEST_F(BrawnManager, FreshInstallReadsZeroUntilTheFirstStartFillsIt) {
    EXPECT_EQ(bm().Coins(), 0);
    EXPECT_EQ(bm().Brawns(), 0);
    EXPECT_EQ(bm().Levels(), 0);
    EXPECT_EQ(bm().GetBrawnsTime(), "");

    EXPECT_TRUE(bm().RunFirstStart());
    EXPECT_EQ(bm().Coins(), 0);
    EXPECT_EQ(bm().Brawns(), 10);
    EXPECT_EQ(bm().Levels(), 1);
    EXPECT_EQ(bm().GetBrawnsTime(), Stamp(kStart));
    const StoreValues& saved = game.disk->saved();
    // The fallback of -1 is a value the first start does not write, so a key that never reached
    // the disk cannot pass for a stored one.
    EXPECT_EQ(saved.GetInt("VelmoraBrawns", -1), 10);
    EXPECT_EQ(saved.GetInt("VelmoraLevels", -1), 1);
    EXPECT_EQ(saved.GetString("VelmoraBrawnsTime", ""), Stamp(kStart));
    EXPECT_EQ(saved.GetInt("FirstVelmoraValue", -1), 1);
    // The first start leaves the coins unwritten; a missing key already reads as 0.
    EXPECT_FALSE(saved.Has("VelmoraCoins"));
}

TEST_F(BrawnManager, FirstStartRunsOnlyOnce) {
    ASSERT_TRUE(bm().RunFirstStart());
    bm().SetBrawns(3);
    bm().NextLevel();
    // The hour makes a repeated first start visible in the stamp as well: it would read 11:00,
    // next to 10 brawns and level 1 instead of 3 and 2.
    clock().Advance(1h);

    EXPECT_FALSE(bm().RunFirstStart());
    EXPECT_EQ(bm().Brawns(), 3);
    EXPECT_EQ(bm().Levels(), 2);
    EXPECT_EQ(bm().GetBrawnsTime(), Stamp(kStart));
}

TEST_F(BrawnManager, FirstStartCutShortIsRepeated) {
    // A process killed before the flag was written leaves it at 0: the next start redoes the lot.
    store().SetInt("VelmoraBrawns", 4);
    // Only the brawns are on disk and the flag is not, so the first start runs in full and its 10
    // replaces the 4.
    store().Save();
    EXPECT_TRUE(bm().RunFirstStart());
    EXPECT_EQ(bm().Brawns(), 10);
}

TEST_F(BrawnManager, NotLoadedMarkersRereadTheStore) {
    // 0 coins, -1 brawns, 1 level and an empty stamp mean "not loaded": those re-read the store on
    // every access; any other cached value is kept even when the store changes behind it.
    bm().SetCoins(0);
    // The 0 just set counts as not loaded, so the next read fetches 70 and caches it. From then on
    // the 80 written behind the cache goes unseen.
    store().SetInt("VelmoraCoins", 70);
    EXPECT_EQ(bm().Coins(), 70);
    store().SetInt("VelmoraCoins", 80);
    EXPECT_EQ(bm().Coins(), 70);

    bm().SetLevels(1);
    // The same holds for level 1: it gives way to the stored 4, and 4 then hides the 5.
    store().SetInt("VelmoraLevels", 4);
    EXPECT_EQ(bm().Levels(), 4);
    store().SetInt("VelmoraLevels", 5);
    EXPECT_EQ(bm().Levels(), 4);

    bm().SetBrawns(0);
    // For brawns 0 is a real count, that of a player who has used them up, so it must not be
    // replaced by the stored 6. Their marker is -1.
    store().SetInt("VelmoraBrawns", 6);
    EXPECT_EQ(bm().Brawns(), 0);

    bm().SetGetBrawnsTime("");
    store().SetString("VelmoraBrawnsTime", kStart);
    EXPECT_EQ(bm().GetBrawnsTime(), kStart);
}

TEST_F(BrawnManager, ChangesStartFromTheStoredValueWhenNotLoaded) {
    store().SetInt("VelmoraCoins", 500);
    store().SetInt("VelmoraLevels", 3);
    store().SetInt("VelmoraBrawns", 2);
    // Nothing has been read before these changes, so each one has to load its value first. Adding
    // to the bare markers would give 2000 coins, level 2 and 0 brawns and save them over the
    // player's 500, 3 and 2.
    bm().AddCoins(2000);
    bm().NextLevel();
    bm().AddBrawns(1);
    EXPECT_EQ(bm().Coins(), 2500);
    EXPECT_EQ(bm().Levels(), 4);
    EXPECT_EQ(bm().Brawns(), 3);
}

TEST_F(BrawnManager, EveryChangeIsSavedAtOnce) {
    struct Case {
        const char* what;
        std::function<void(Progress&)> change;
        // The check sees only the durable values, so a change that was set but not saved fails it.
        std::function<bool(const StoreValues&)> saved;
    };
    const Case cases[] = {
        {"SetCoins", [](Progress& m) { m.SetCoins(120); },
         [](const StoreValues& s) { return s.GetInt("VelmoraCoins", 0) == 120; }},
        {"AddCoins", [](Progress& m) { m.AddCoins(2000); },
         [](const StoreValues& s) { return s.GetInt("VelmoraCoins", 0) == 2000; }},
        {"DelCoins past the balance",
         [](Progress& m) {
             m.SetCoins(100);
             // The balance is not checked here: 100 - 150 is stored as -50. A caller that must not
             // sell on credit has to compare the price first.
             m.DelCoins(150);
         },
         [](const StoreValues& s) { return s.GetInt("VelmoraCoins", 0) == -50; }},
        {"SetBrawns", [](Progress& m) { m.SetBrawns(9); },
         [](const StoreValues& s) { return s.GetInt("VelmoraBrawns", 0) == 9; }},
        {"AddBrawns", [](Progress& m) { m.AddBrawns(2); },
         [](const StoreValues& s) { return s.GetInt("VelmoraBrawns", 0) == 2; }},
        {"AddBrawnByTime", [](Progress& m) { m.AddBrawnByTime(4); },
         [](const StoreValues& s) { return s.GetInt("VelmoraBrawns", 0) == 4; }},
        {"SetGetBrawnsTime", [](Progress& m) { m.SetGetBrawnsTime(kStart); },
         [](const StoreValues& s) { return s.GetString("VelmoraBrawnsTime", "") == kStart; }},
        {"SetLevels", [](Progress& m) { m.SetLevels(7); },
         [](const StoreValues& s) { return s.GetInt("VelmoraLevels", 0) == 7; }},
        {"NextLevel", [](Progress& m) { m.NextLevel(); },
         [](const StoreValues& s) { return s.GetInt("VelmoraLevels", 0) == 1; }},
        {"SetMusicValue", [](Progress& m) { m.SetMusicValue(1.0f); },
         [](const StoreValues& s) { return s.GetFloat("GameMusicValue", -1) == 1.0f; }},
        {"ChangeMusicValue", [](Progress& m) { m.ChangeMusicValue(1); },
         [](const StoreValues& s) { return s.GetFloat("GameMusicValue", -1) == 1.0f; }},
        {"SetSoundValue", [](Progress& m) { m.SetSoundValue(0.0f); },
         [](const StoreValues& s) { return s.GetFloat("GameSoundValue", -1) == 0.0f; }},
        {"ChangeSoundValue", [](Progress& m) { m.ChangeSoundValue(-1); },
         [](const StoreValues& s) { return s.GetFloat("GameSoundValue", 1) == -1.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own install, which also becomes the current engine, so no value saved
        // by an earlier case can satisfy a later check.
        Install fresh;
        c.change(fresh.bm());
        EXPECT_TRUE(c.saved(fresh.disk->saved()));
    }
}

TEST_F(BrawnManager, VolumesFollowTheStoreNotTheCache) {
    bm().SetMusicValue(1.0f);
    store().SetFloat("GameMusicValue", 0.0f);
    EXPECT_EQ(bm().MusicValue(), 0.0f);
    store().SetFloat("GameMusicValue", 0.5f);
    bm().ChangeMusicValue(1);  // adds to the stored 0.5, not to the cached 0
    // The field is read directly to see what the change itself left there, since MusicValue()
    // would fetch the stored volume again.
    EXPECT_EQ(bm().musicValue, 1.5f);
    store().DeleteKey("GameSoundValue");
    EXPECT_EQ(bm().SoundValue(), 0.0f);
}

// A grant is all or nothing. 7 + 3 reaches exactly 10 and is given, while 8 + 3 would make 11 and
// gives nothing, not even the 2 that would fit. A count already above 10 is left as it is and not
// cut down.
TEST_F(BrawnManager, RegenerationGrantsOnlyWhatFitsUnderTheCeiling) {
    struct Case {
        int brawns;
        int grant;
        int after;
    };
    const Case cases[] = {
        {8, 3, 8},   {7, 3, 10},
        {9, 1, 10},  {10, 1, 10},
        {0, 12, 0},  {0, 10, 10},
        {12, 0, 12}, {INT_MAX, 1, INT_MAX},  // a hand-edited count must not overflow the comparison
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.brawns << " + " << c.grant);
        bm().SetBrawns(c.brawns);
        bm().AddBrawnByTime(c.grant);
        EXPECT_EQ(bm().Brawns(), c.after);
        // A refused grant leaves the count that SetBrawns saved just before, so the disk agrees
        // with the manager in both outcomes.
        EXPECT_EQ(game.disk->saved().GetInt("VelmoraBrawns", -1), c.after);
    }
}

TEST_F(BrawnManager, EconomyStopsAtTheEndsOfTheIntRangeInsteadOfWrappingRound) {
    // A hand-edited store can hold any int; a wrapped sum would make the richest player poor.
    struct Case {
        const char* what;
        const char* key;
        int stored;
        // Sums are clamped to the int range: 2147483000 + 2000 would be 2147485000 and becomes
        // INT_MAX, 2147483647. DelCoins(INT_MIN) needs special care because the negated amount
        // does not fit an int, so flipping the sign and adding would already overflow.
        std::function<void(Progress&)> change;
        int after;
    };
    const Case cases[] = {
        {"AddCoins past the top", "VelmoraCoins", 2147483000, [](Progress& m) { m.AddCoins(2000); }, INT_MAX},
        {"AddCoins of the largest reward", "VelmoraCoins", 1, [](Progress& m) { m.AddCoins(INT_MAX); },
         INT_MAX},
        {"DelCoins past the bottom", "VelmoraCoins", INT_MIN + 10, [](Progress& m) { m.DelCoins(100); },
         INT_MIN},
        {"DelCoins of a negative price", "VelmoraCoins", INT_MAX - 1, [](Progress& m) { m.DelCoins(-5); },
         INT_MAX},
        {"DelCoins of INT_MIN", "VelmoraCoins", 5, [](Progress& m) { m.DelCoins(INT_MIN); }, INT_MAX},
        {"AddBrawns past the top", "VelmoraBrawns", INT_MAX - 3, [](Progress& m) { m.AddBrawns(10); },
         INT_MAX},
        {"AddBrawns past the bottom", "VelmoraBrawns", INT_MIN + 1, [](Progress& m) { m.AddBrawns(-10); },
         INT_MIN},
        {"NextLevel at the top", "VelmoraLevels", INT_MAX, [](Progress& m) { m.NextLevel(); }, INT_MAX},
        {"ordinary sums stay exact", "VelmoraCoins", 500, [](Progress& m) { m.AddCoins(2000); }, 2500},
        {"DelCoins past the balance still goes negative", "VelmoraCoins", 100,
         [](Progress& m) { m.DelCoins(150); }, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Install fresh;
        // The value is put into the store before the manager is first used, so the change under
        // test has to load it, as it would a hand-edited save.
        fresh.store().SetInt(c.key, c.stored);
        fresh.store().Save();
        c.change(fresh.bm());
        EXPECT_EQ(fresh.disk->saved().GetInt(c.key, 0), c.after);
    }
}

TEST_F(BrawnManager, RewardsHaveNoCeiling) {
    ASSERT_TRUE(bm().RunFirstStart());
    // AddBrawns takes 10 to 60, while AddBrawnByTime would refuse the same 50 because of the
    // ceiling.
    bm().AddBrawns(50);
    EXPECT_EQ(bm().Brawns(), 60);
}

TEST_F(BrawnManager, TickGrantsOneBrawnPerWholeIntervalAndRestartsTheStamp) {
    struct Case {
        const char* what;
        int brawns;
        // An interval is 300 s, and a grant needs more than that: at exactly 300 s nothing happens
        // yet. Past it the whole intervals count, so 900 s gives 900 / 300 = 3, and 1799 s gives 5
        // and drops the remaining 299 s.
        Clock::Duration elapsed;
        int after;
        // The stamp restarts whenever an interval has passed, even if nothing is granted. At 8
        // brawns after 15 minutes, 3 are owed, 11 is over the ceiling, and the player stays at 8
        // with the wait begun anew.
        bool restarted;
        // The text is made from the elapsed time before the restart, so the granting tick shows
        // 5:1 and not 0:0. A full hour does show 0:0, since hours are not part of the text.
        const char* timer;
    };
    const Case cases[] = {
        {"just started", 9, 0s, 9, false, "0:0"},
        {"counting up", 9, 247s, 9, false, "4:7"},
        {"exactly one interval", 9, 300s, 9, false, "5:0"},
        {"a fraction past it", 9, 300s + 500ms, 10, true, "5:0"},
        {"one second past it", 9, 301s, 10, true, "5:1"},
        {"at the ceiling", 10, 301s, 10, true, "5:1"},
        {"three intervals from empty", 0, 900s, 3, true, "15:0"},
        {"remainder dropped", 5, 1799s, 10, true, "29:59"},
        {"back after 15 minutes at 8", 8, 15min, 8, true, "15:0"},
        {"an hour owes 12 from empty", 0, 3600s, 0, true, "0:0"},
        {"above the ceiling from a reward", 14, 600s, 14, true, "10:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Install fresh;
        Progress& m = fresh.bm();
        ASSERT_TRUE(m.RunFirstStart());
        m.SetBrawns(c.brawns);
        fresh.engine->clock().Advance(c.elapsed);

        const RegenerationTick tick = m.TickRegeneration();
        EXPECT_EQ(tick.timerText, c.timer);
        EXPECT_EQ(tick.refreshBrawns, c.restarted);
        EXPECT_EQ(tick.added, c.after - c.brawns);
        EXPECT_EQ(m.Brawns(), c.after);
        EXPECT_EQ(fresh.disk->saved().GetInt("VelmoraBrawns", -1), c.after);
        // A restarted stamp is the present time and not the old stamp plus whole intervals, which
        // is why the remainder is lost.
        const std::string stamp =
            c.restarted ? Clock::FormatLocalWithOffset(fresh.engine->clock().Now()) : Stamp(kStart);
        EXPECT_EQ(m.GetBrawnsTime(), stamp);
        EXPECT_EQ(fresh.savedStamp(), stamp);
        if (!c.restarted) {
            // Without a restart the field holds the time since the stamp, here the exact amount
            // the clock was advanced.
            EXPECT_EQ(m.nextGetBrawnsTime, c.elapsed);
        }
    }
}

TEST_F(BrawnManager, MenuFramesCountUpAndRegenerateJustAfterTheInterval) {
    // The menu ticks every frame while the clock runs with the frames: the timer shows each second
    // from 0:0 to 5:0, the brawn arrives on the first frame past 300 s, and the timer starts over.
    ASSERT_TRUE(bm().RunFirstStart());
    bm().SetBrawns(9);
    std::vector<std::string> shown;
    int refreshes = 0;
    // At 60 frames a second this is 310 s: one full interval and about 10 s of the next.
    for (int frame = 0; frame < 60 * 310; ++frame) {
        const RegenerationTick tick = bm().TickRegeneration();
        // Only changes of the text are recorded, so each second leaves one entry however many
        // frames show it, and a skipped second would shift the indexes checked below.
        if (shown.empty() || shown.back() != tick.timerText) shown.push_back(tick.timerText);
        if (tick.refreshBrawns) {
            ++refreshes;
            EXPECT_GT(tick.elapsed, 300s);
            // One frame lasts about 16.7 ms, so a bound of 20 ms means the grant came on the very
            // first frame past the interval.
            EXPECT_LT(tick.elapsed, 300s + 20ms);
        }
        game.engine->Step(1.0f / 60.0f);
    }
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(bm().Brawns(), 10);
    // The first interval shows 301 texts, 0:0 to 5:0 inclusive, and the rest of the run adds ten
    // more, 0:0 to 0:9.
    ASSERT_EQ(shown.size(), 301u + 10u);
    EXPECT_EQ(shown[1], "0:1");
    EXPECT_EQ(shown[247], "4:7");
    EXPECT_EQ(shown[300], "5:0");
    EXPECT_EQ(shown[301], "0:0");
}

TEST_F(BrawnManager, UnusableStampRestartsNowAndTheTickGoesOn) {
    struct Case {
        const char* what;
        const char* stamp;
        // A part of the expected log message. It differs by cause, so a case also proves that its
        // stamp was turned down for the right reason.
        const char* logged;
    };
    const Case cases[] = {
        {"missing", "", "is missing"},
        {"garbage", "garbage", "cannot be read"},
        {"no seconds", "2026-12-22 10:00", "cannot be read"},
        {"no such day", "2026-02-31 10:00:00", "cannot be read"},
        {"ahead of the clock", "2026-12-22 10:30:00", "is ahead of the clock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Install fresh;
        // The flag marks an install that is past its first start. The values are written straight
        // to the store before the manager reads anything, so the tick meets the bad stamp itself
        // and not a cached good one.
        fresh.store().SetInt("FirstVelmoraValue", 1);
        fresh.store().SetInt("VelmoraBrawns", 7);
        fresh.store().SetString("VelmoraBrawnsTime", c.stamp);
        fresh.store().Save();
        Progress& m = fresh.bm();
        vm::Log& log = fresh.engine->log();

        const RegenerationTick tick = m.TickRegeneration();
        EXPECT_EQ(tick.timerText, "0:0");
        EXPECT_FALSE(tick.refreshBrawns);
        EXPECT_EQ(m.Brawns(), 7);
        EXPECT_EQ(log.Count(c.logged), 1u);
        // The restart has to reach the disk; otherwise the next start would find the same unusable
        // stamp and begin the wait again.
        EXPECT_EQ(fresh.savedStamp(), Stamp(kStart));

        // From the restarted stamp the tick runs as usual, without further complaints.
        fresh.engine->clock().Advance(301s);
        EXPECT_EQ(m.TickRegeneration().timerText, "5:1");
        EXPECT_EQ(m.Brawns(), 8);
        // The count covers both ticks: the one complaint is from the first, and the second found a
        // usable stamp.
        EXPECT_EQ(log.Count("regeneration stamp"), 1u);
    }
}

TEST_F(BrawnManager, ClockSetBackRestartsTheIntervalInsteadOfStalling) {
    ASSERT_TRUE(bm().RunFirstStart());
    bm().SetBrawns(5);
    clock().Advance(200s);
    EXPECT_EQ(bm().TickRegeneration().timerText, "3:20");
    clock().Set(At("2026-12-21 10:00:00"));  // a day back

    // The stamp now lies a day ahead of the clock, so the elapsed time would be negative. Left
    // alone, it would hold back brawns until the clock had caught up.
    const RegenerationTick back = bm().TickRegeneration();
    EXPECT_EQ(back.timerText, "0:0");
    EXPECT_EQ(bm().GetBrawnsTime(), Stamp("2026-12-21 10:00:00"));
    EXPECT_EQ(bm().nextGetBrawnsTime, Clock::Duration{});

    clock().Advance(301s);
    bm().TickRegeneration();
    EXPECT_EQ(bm().Brawns(), 6);
}

TEST_F(BrawnManager, RegenerationGoesOnThroughTheHourThatHappensTwice) {
    // On 2026-10-25 the clocks go back from 03:00 summer time to 02:00 winter time, so the local
    // times from 02:00 to 03:00 come twice. A stamp without its offset reads back as one of the
    // two: an hour early (13 brawns owed, past the ceiling: none granted and the stamp restarted)
    // or an hour late (ahead of the clock: restarted). Either way the hour passes without brawns.
    const vm::test::ScopedZone zone(vm::test::kBerlinRule);
    // Midnight UTC is 02:00 summer time in Berlin, and the clocks go back one hour later. Cases
    // are given as offsets from this instant because UTC has no repeated hour.
    const Clock::TimePoint midnightUtc = std::chrono::sys_days(std::chrono::year(2026) / 10 / 25);
    struct Case {
        const char* what;
        Clock::Duration stampUtc;
        Clock::Duration nowUtc;
        const char* stamp;  // as written
        // In the second case 50 min to 1 h 10 min 1 s is 1201 s, or four whole intervals, so 5
        // becomes 9, although the local clock went from 02:50 back to 02:10.
        int after;          // brawns after the tick, from 5
        const char* timer;
    };
    const Case cases[] = {
        {"both in the summer-time pass", 10min, 15min + 1s, "2026-10-25 02:10:00 +02:00", 6, "5:1"},
        {"written in summer time, read in winter time", 50min, 1h + 10min + 1s, "2026-10-25 02:50:00 +02:00",
         9, "20:1"},
        {"both in the winter-time pass", 1h + 10min, 1h + 15min + 1s, "2026-10-25 02:10:00 +01:00", 6, "5:1"},
        {"written in winter time, read after it", 1h + 55min, 2h + 5min + 1s, "2026-10-25 02:55:00 +01:00", 7,
         "10:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Install fresh;
        Progress& m = fresh.bm();
        // The clock is set before the first start, which writes the stamp from it; the later
        // SetBrawns leaves that stamp alone.
        fresh.engine->clock().Set(midnightUtc + c.stampUtc);
        ASSERT_TRUE(m.RunFirstStart());
        m.SetBrawns(5);
        EXPECT_EQ(fresh.savedStamp(), c.stamp);

        fresh.engine->clock().Set(midnightUtc + c.nowUtc);
        const RegenerationTick tick = m.TickRegeneration();
        EXPECT_EQ(tick.timerText, c.timer);
        EXPECT_EQ(m.Brawns(), c.after);
    }
}

TEST_F(BrawnManager, StampsWrittenWithoutAnOffsetReadAsLocalTime) {
    const vm::test::ScopedZone zone(vm::test::kBerlinRule);
    Install fresh;
    // 09:05:01 UTC is 10:05:01 in Berlin in December, 301 s after the stored stamp. Read as UTC,
    // the stamp would lie ahead of the clock and no brawn would come.
    fresh.engine->clock().Set(std::chrono::sys_days(std::chrono::year(2026) / 12 / 22) + 9h + 5min + 1s);
    fresh.store().SetInt("FirstVelmoraValue", 1);
    fresh.store().SetInt("VelmoraBrawns", 7);
    fresh.store().SetString("VelmoraBrawnsTime", "2026-12-22 10:00:00");  // as earlier builds wrote it
    Progress& m = fresh.bm();

    const RegenerationTick tick = m.TickRegeneration();
    EXPECT_EQ(tick.timerText, "5:1");
    EXPECT_EQ(m.Brawns(), 8);
    // The restart writes the stamp in the form with an offset, so an old stamp is replaced at the
    // first grant.
    EXPECT_EQ(fresh.savedStamp(), "2026-12-22 10:05:01 +01:00");
    EXPECT_FALSE(fresh.engine->log().Contains("regeneration stamp"));
}

TEST_F(BrawnManager, TimerTextShowsMinuteAndSecondComponentsWithoutLeadingZeros) {
    struct Case {
        // Fractions of a second are cut and not rounded, so 4:7 stays up to the last millisecond,
        // and 1 h 4 min 7 s shows the same text as 4 min 7 s.
        Clock::Duration elapsed;
        const char* text;
    };
    const Case cases[] = {
        {0s, "0:0"},
        {7s, "0:7"},
        {4min + 7s, "4:7"},
        {4min + 7s + 999ms, "4:7"},
        {59min + 59s, "59:59"},
        {1h + 4min + 7s, "4:7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Progress::TimerText(c.elapsed), c.text);
    }
}

TEST_F(BrawnManager, EachEngineHasItsOwnProgress) {
    bm().SetCoins(900);
    Install other;
    EXPECT_EQ(other.bm().Coins(), 0);
    // Making `other` moved bm() to the new engine. Switching back brings the 900 again, so neither
    // the cached nor the stored coins are shared.
    game.engine->MakeCurrent();
    EXPECT_EQ(bm().Coins(), 900);
}

}  // namespace

TEST_F(BrawnManager, AManagerWritesItsOwnEnginesStoreWhicheverEngineIsCurrent) {
    Install other;  // made last, so it is the current engine
    // Of() picks the manager by engine, where Instance() would give that of `other`. The save has
    // to follow the manager's own engine, or the 500 coins would end up in the wrong store.
    Progress::Of(*game.engine).SetCoins(500);
    EXPECT_EQ(game.engine->store().GetInt("VelmoraCoins"), 500);
    EXPECT_EQ(other.engine->store().GetInt("VelmoraCoins"), 0);
}
