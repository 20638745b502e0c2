// BrawnManager: lazy cached reads, write-through saves, the first start and the regeneration tick.
#include "shell/progress/BrawnManager.h"

#include "platform/core/Engine.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <climits>

namespace vm {

namespace {

/// A sum clamped to the int range. Counts come from the store, which may have been edited by hand:
/// a wrapped sum would turn a rich player poor (and is undefined behaviour on the way).
int Saturated(long long sum) { return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)); }

/// A stamp quoted in a log line; a hand-edited store may hold anything, so keep it short.
std::string Quoted(const std::string& stamp) {
    constexpr std::size_t kShown = 40;
    return "'" + (stamp.size() > kShown ? stamp.substr(0, kShown) + "..." : stamp) + "'";
}

}  // namespace

BrawnManager& BrawnManager::Instance() { return Of(Engine::Current()); }
BrawnManager& BrawnManager::Of(Engine& engine) { return engine.Service<BrawnManager>(); }
KeyValueStore& BrawnManager::Store() { return engine_.store(); }

int BrawnManager::Coins() {
    if (coins == 0) coins = Store().GetInt(CoinsPPName);
    return coins;
}

void BrawnManager::SetCoins(int value) {
    coins = value;
    Store().SetInt(CoinsPPName, coins);
    Store().Save();
}

void BrawnManager::AddCoins(int coinsNum) { SetCoins(Saturated(static_cast<long long>(Coins()) + coinsNum)); }
void BrawnManager::DelCoins(int coinsNum) { SetCoins(Saturated(static_cast<long long>(Coins()) - coinsNum)); }

int BrawnManager::Brawns() {
    if (brawns == -1) brawns = Store().GetInt(BrawnsPPName);
    return brawns;
}

void BrawnManager::SetBrawns(int value) {
    brawns = value;
    Store().SetInt(BrawnsPPName, brawns);
    Store().Save();
}

void BrawnManager::AddBrawns(int brawnNum) {
    SetBrawns(Saturated(static_cast<long long>(Brawns()) + brawnNum));
}

void BrawnManager::AddBrawnByTime(int brawnNum) {
    // Regeneration never climbs part of the way to the ceiling: a grant that would pass it is void.
    // Summed wide: the count comes from the store, which may have been edited by hand.
    if (static_cast<long long>(Brawns()) + brawnNum > BrawnsMax) return;
    SetBrawns(Saturated(static_cast<long long>(brawns) + brawnNum));
}

std::string BrawnManager::GetBrawnsTime() {
    if (getBrawnsTime.empty()) getBrawnsTime = Store().GetString(BrawnsTimePPName);
    return getBrawnsTime;
}

void BrawnManager::SetGetBrawnsTime(const std::string& value) {
    getBrawnsTime = value;
    Store().SetString(BrawnsTimePPName, getBrawnsTime);
    Store().Save();
}

int BrawnManager::Levels() {
    if (levels == 1) levels = Store().GetInt(levelSaveName);
    return levels;
}

void BrawnManager::SetLevels(int value) {
    levels = value;
    Store().SetInt(levelSaveName, levels);
    Store().Save();
}

void BrawnManager::NextLevel() { SetLevels(Saturated(static_cast<long long>(Levels()) + 1)); }

float BrawnManager::MusicValue() {
    musicValue = Store().GetFloat(MusicPPName);
    return musicValue;
}

void BrawnManager::SetMusicValue(float value) {
    musicValue = value;
    Store().SetFloat(MusicPPName, musicValue);
    Store().Save();
}

float BrawnManager::SoundValue() {
    soundValue = Store().GetFloat(SoundPPName);
    return soundValue;
}

void BrawnManager::SetSoundValue(float value) {
    soundValue = value;
    Store().SetFloat(SoundPPName, soundValue);
    Store().Save();
}

void BrawnManager::ChangeMusicValue(int value) {
    SetMusicValue(Store().GetFloat(MusicPPName) + static_cast<float>(value));
}

void BrawnManager::ChangeSoundValue(int value) {
    SetSoundValue(Store().GetFloat(SoundPPName) + static_cast<float>(value));
}

bool BrawnManager::RunFirstStart() {
    KeyValueStore& store = Store();
    if (store.GetInt(kFirstStartPPName) != 0) return false;
    // The flag goes last: a run cut short is simply repeated at the next start.
    SetBrawns(BrawnsMax);
    SetGetBrawnsTime(Clock::FormatLocalWithOffset(engine_.clock().Now()));
    SetLevels(1);
    store.SetInt(kFirstStartPPName, 1);
    store.Save();
    return true;
}

RegenerationTick BrawnManager::TickRegeneration() {
    Engine& engine = engine_;
    const Clock::TimePoint now = engine.clock().Now();
    RegenerationTick tick;

    const std::string stamp = GetBrawnsTime();
    const std::optional<Clock::TimePoint> since = Clock::ParseLocal(stamp);
    // Without a usable stamp nothing can be owed, so the interval starts again now. A stamp ahead
    // of the clock (the clock was set back) would otherwise stall regeneration until the clock
    // caught up, with a negative timer meanwhile.
    const char* problem = !since         ? (stamp.empty() ? "is missing" : "cannot be read")
                          : now < *since ? "is ahead of the clock"
                                         : nullptr;
    if (problem) {
        engine.log().Warning("BrawnManager: regeneration stamp " + Quoted(stamp) + " " + problem +
                             "; restarting it now");
        SetGetBrawnsTime(Clock::FormatLocalWithOffset(now));
        nextGetBrawnsTime = {};
        return tick;
    }

    const Clock::Duration elapsed = now - *since;
    tick.elapsed = elapsed;
    tick.timerText = TimerText(elapsed);
    // Compared before truncating: 300.5 s is past a 300 s interval.
    if (elapsed > std::chrono::seconds(BrawnsTime)) {
        const long long whole = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
        const int n = static_cast<int>(std::min<long long>(whole / BrawnsTime, INT_MAX));
        const int before = Brawns();
        AddBrawnByTime(n);
        tick.added = Brawns() - before;
        SetGetBrawnsTime(Clock::FormatLocalWithOffset(now));
        tick.refreshBrawns = true;
    } else {
        nextGetBrawnsTime = elapsed;
    }
    return tick;
}

std::string BrawnManager::TimerText(Clock::Duration elapsed) {
    const long long whole = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    return fmt::format("{}:{}", whole / 60 % 60, whole % 60);
}

}  // namespace vm
