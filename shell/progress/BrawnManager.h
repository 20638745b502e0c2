// The single owner of the player's economy and progress: coins, brawns (stamina) and their
// regeneration stamp, unlocked levels, the level to load next and the volume preferences. Every
// write goes to the persistent store and is saved at once.
#pragma once

#include <chrono>
#include <string>

namespace vm {

class Engine;

class BrawnManager {
public:
    /// The instance of the running engine, made on first use.
    static BrawnManager& Instance();

    // Fields in the game's order; the key names are part of the stored format.
    int coins = 0;  ///< 0 also means not loaded yet
    std::string CoinsPPName = "VelmoraCoins";
    int brawns = -1;  ///< -1 means not loaded yet
    std::string BrawnsPPName = "VelmoraBrawns";
    int BrawnsMax = 10;
    int BrawnsTime = 300;  ///< seconds per regenerated brawn
    std::chrono::seconds nextGetBrawnsTime{0};
    std::string getBrawnsTime;  ///< "" means not loaded yet
    std::string BrawnsTimePPName = "VelmoraBrawnsTime";
    int tempLevelId = 1;
    std::string levelSaveName = "VelmoraLevels";
    int levels = 1;  ///< 1 also means not loaded yet
    float musicValue = 1.0f;
    std::string MusicPPName = "GameMusicValue";
    float soundValue = 1.0f;
    std::string SoundPPName = "GameSoundValue";

    int Coins();
    void SetCoins(int value);
    void AddCoins(int coinsNum);
    void DelCoins(int coinsNum);

    int Brawns();
    void SetBrawns(int value);
    void AddBrawns(int brawnNum);
    void AddBrawnByTime(int brawnNum);

    std::string GetBrawnsTime();
    void SetGetBrawnsTime(const std::string& value);

    int Levels();
    void SetLevels(int value);
    void NextLevel();

    float MusicValue();
    void SetMusicValue(float value);
    float SoundValue();
    void SetSoundValue(float value);
    void ChangeMusicValue(int value);
    void ChangeSoundValue(int value);
};

}  // namespace vm
