// The single owner of the player's economy and progress: coins, brawns (stamina) and their
// regeneration stamp, unlocked levels, the level to load next and the volume preferences. Every
// write goes to the persistent store and is saved at once.
#pragma once

#include "platform/core/Clock.h"

#include <string>

namespace vm {
class Engine;
class KeyValueStore;
}  // namespace vm

namespace vm {

/// What one regeneration tick tells the main menu.
struct RegenerationTick {
    /// Time since the stamp as "minutes:seconds" without leading zeros (4 min 7 s is "4:7");
    /// it counts up from the last regeneration.
    std::string timerText = "0:0";
    Clock::Duration elapsed{};
    /// An interval passed and the stamp restarted: the menu redraws its brawn label.
    bool refreshBrawns = false;
    /// Brawns this tick granted (0 when the grant would have passed the ceiling).
    int added = 0;
};

/// Plain class with one instance per engine. Runs on the main thread; reads are lazy and cached.
class BrawnManager {
public:
    /// Made by Engine::Service on first use, for that engine.
    explicit BrawnManager(Engine& engine) : engine_(engine) {}
    /// The instance of the running engine, made on first use.
    static BrawnManager& Instance();
    /// The instance of `engine`.
    static BrawnManager& Of(Engine& engine);

    /// Store key that is 1 once the first-start initialisation has run.
    static constexpr const char* kFirstStartPPName = "FirstVelmoraValue";

    // Fields in the game's order; the key names are part of the stored format.
    int coins = 0;  ///< 0 also means not loaded yet
    std::string CoinsPPName = "VelmoraCoins";
    int brawns = -1;  ///< -1 means not loaded yet
    std::string BrawnsPPName = "VelmoraBrawns";
    int BrawnsMax = 10;
    int BrawnsTime = 300;  ///< seconds of real time per regenerated brawn
    /// Elapsed time since the last regeneration, kept by the tick while no brawn is due.
    Clock::Duration nextGetBrawnsTime{};
    std::string getBrawnsTime;  ///< "" means not loaded yet
    std::string BrawnsTimePPName = "VelmoraBrawnsTime";
    int tempLevelId = 1;  ///< level the loading scene opens next; not stored
    std::string levelSaveName = "VelmoraLevels";
    int levels = 1;  ///< 1 also means not loaded yet
    float musicValue = 1.0f;
    std::string MusicPPName = "GameMusicValue";
    float soundValue = 1.0f;
    std::string SoundPPName = "GameSoundValue";

    // The Add/Del/Next changes stop at the ends of the int range instead of wrapping round.

    int Coins();
    void SetCoins(int value);
    void AddCoins(int coinsNum);
    /// No check against going below zero: callers compare Coins() with the price first.
    void DelCoins(int coinsNum);

    int Brawns();
    void SetBrawns(int value);
    /// No ceiling: rewards may raise brawns above BrawnsMax.
    void AddBrawns(int brawnNum);
    /// Adds only when the sum stays within BrawnsMax; otherwise changes nothing at all.
    void AddBrawnByTime(int brawnNum);

    /// The regeneration stamp as local date-time text with its offset from UTC
    /// ("2026-12-22 10:00:00 +01:00"), so a stamp written in the hour repeated when the clocks go
    /// back reads back as the instant it was. Stamps without the offset, as earlier builds wrote
    /// them, still read as local time.
    std::string GetBrawnsTime();
    void SetGetBrawnsTime(const std::string& value);

    int Levels();
    void SetLevels(int value);
    void NextLevel();

    /// Volumes always read the store (0.0 when missing).
    float MusicValue();
    void SetMusicValue(float value);
    float SoundValue();
    void SetSoundValue(float value);
    void ChangeMusicValue(int value);
    void ChangeSoundValue(int value);

    /// The main menu's first-start initialisation: when "FirstVelmoraValue" reads 0, fills the
    /// brawns, starts the regeneration stamp now, unlocks level 1 and then marks it done.
    /// Returns whether it ran.
    bool RunFirstStart();

    /// The regeneration tick the main menu runs every frame: one brawn per BrawnsTime seconds
    /// since the stamp, granted only when the whole grant fits under BrawnsMax; once an interval
    /// has passed the stamp restarts now (the rest of the interval is dropped). A stamp that is
    /// missing, unreadable or ahead of the clock restarts now, with a log line.
    RegenerationTick TickRegeneration();

    /// "M:S" of the minutes and seconds components of `elapsed`, without leading zeros.
    static std::string TimerText(Clock::Duration elapsed);

private:
    KeyValueStore& Store();
    Engine& engine_;
};

}  // namespace vm
