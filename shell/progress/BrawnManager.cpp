#include "shell/progress/BrawnManager.h"

#include "platform/core/Engine.h"

namespace vm {

namespace {
KeyValueStore& Store() { return Engine::Current().store(); }
}  // namespace

BrawnManager& BrawnManager::Instance() { return Engine::Current().Service<BrawnManager>(); }

int BrawnManager::Coins() {
    if (coins == 0) coins = Store().GetInt(CoinsPPName);
    return coins;
}

void BrawnManager::SetCoins(int value) {
    coins = value;
    Store().SetInt(CoinsPPName, coins);
    Store().Save();
}

void BrawnManager::AddCoins(int coinsNum) { SetCoins(Coins() + coinsNum); }
void BrawnManager::DelCoins(int coinsNum) { SetCoins(Coins() - coinsNum); }

int BrawnManager::Brawns() {
    if (brawns == -1) brawns = Store().GetInt(BrawnsPPName);
    return brawns;
}

void BrawnManager::SetBrawns(int value) {
    brawns = value;
    Store().SetInt(BrawnsPPName, brawns);
    Store().Save();
}

void BrawnManager::AddBrawns(int brawnNum) { SetBrawns(Brawns() + brawnNum); }

void BrawnManager::AddBrawnByTime(int brawnNum) {
    // Regeneration never climbs part of the way to the ceiling: a grant that would pass it is void.
    if (Brawns() + brawnNum > BrawnsMax) return;
    SetBrawns(brawns + brawnNum);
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

void BrawnManager::NextLevel() { SetLevels(Levels() + 1); }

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

void BrawnManager::ChangeMusicValue(int value) { SetMusicValue(Store().GetFloat(MusicPPName) + static_cast<float>(value)); }
void BrawnManager::ChangeSoundValue(int value) { SetSoundValue(Store().GetFloat(SoundPPName) + static_cast<float>(value)); }

}  // namespace vm
