// The music player: its start (both volumes back on, kept across scenes), music, effects on
// objects that live 1 s, sound off and on, a restart on the same store, voices, and the calls that
// find no clip, no source or no voice, which play nothing.
#include "shell/sound/BKMusic.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"
#include "shell/progress/BrawnManager.h"
#include "tests/platform/audio/WavFile.h"
#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using vm::Engine;
using vm::EngineDef;
using vm::GameObject;
using vm::NullAudioBackend;
using vm::test::Wav;

// Runs the music player on a temporary content folder with generated WAV files and a null audio
// backend that records every play. Each test starts with a player built by the fixture; calls on
// it are checked through the last recorded play, the voices still sounding, the objects tagged
// TempSounds and the two volumes in the store. The store is a file in the content folder, so it
// outlives the engine, and a new game start can be told apart from a mere change of scene. Time
// moves only when a test runs frames, 60 to the second.
constexpr const char* kMusicKey = "GameMusicValue";
constexpr const char* kSoundKey = "GameSoundValue";

// Named after the component it tests; the component itself is vm::BKMusic.
class BKMusic : public ::testing::Test {
protected:
    BKMusic() {
        vm::RegisterTypes<vm::AudioSource, vm::BKMusic>();
        content.Build({"Start", "Other"});
        // Both scenes are empty, so the player made by StartGame is the only one unless a test
        // rewrites a scene.
        content.Scene("Start", nlohmann::json::array());
        content.Scene("Other", nlohmann::json::array());
        content.WriteText("resources/Sounds/BGM.wav", Wav(2.0));
        // Button is shorter than the 1 s an effect object lives and Long is longer, so one ends by
        // itself while the other has to be cut off.
        content.WriteText("resources/Sounds/Button.wav", Wav(0.2));
        content.WriteText("resources/Sounds/Long.wav", Wav(3.0));
        // Voices end between two frames, so which frame ends one is never a matter of rounding.
        content.WriteText("resources/Sounds/VoiceA.wav", Wav(0.31));
        // 0.31 s is 18.6 frames. Both voices have the same length, so the number of plays in a
        // given time does not depend on which ones are drawn.
        content.WriteText("resources/Sounds/VoiceB.wav", Wav(0.31));
        content.WriteText("resources/Sounds/Empty.wav", Wav(0.0));
        StartGame();
    }

    /// A game start on what the store saved: the start scene's music object is created.
    void StartGame() {
        engine = std::make_unique<Engine>(EngineDef{.contentDir = content.dir()});
        // The store must be in place before BKMusic is added: adding the component already writes
        // both volumes, before any frame runs.
        engine->SetStore(vm::KeyValueStore::OpenFile(StoreFile(), engine->log()));
        GameObject& o = engine->CreateObject("BKMusic");
        bgm = o.AddComponent<vm::AudioSource>();
        bgm->loop = true;
        music = o.AddComponent<vm::BKMusic>();
        music->bgmSource = bgm;
    }
    // Quits first, because assigning a new engine over the old one would build the second while
    // the first still had the store file in use.
    void RestartGame() {
        QuitGame();
        StartGame();
    }
    // The raw pointers lead to objects owned by the engine, so they are cleared before it is
    // destroyed.
    void QuitGame() {
        music = nullptr;
        bgm = nullptr;
        engine.reset();
    }
    std::filesystem::path StoreFile() const { return content.dir() / "progress.db"; }

    NullAudioBackend& backend() { return dynamic_cast<NullAudioBackend&>(engine->audio().backend()); }
    // Needs at least one recorded play, as it does not check for an empty record.
    const NullAudioBackend::PlayRecord& LastPlay() { return backend().plays().back(); }
    std::size_t Effects() const { return engine->FindGameObjectsWithTag("TempSounds").size(); }
    // -1 stands for a key that was never written, which keeps it apart from 0, the value of sound
    // switched off.
    float Stored(const char* key) const { return engine->store().GetFloat(key, -1.0f); }

    // Declared before the engine and so destroyed after it: the engine's store file lies in this
    // folder.
    vm::test::TempContent content;
    std::unique_ptr<Engine> engine;
    vm::AudioSource* bgm = nullptr;
    vm::BKMusic* music = nullptr;
};

TEST_F(BKMusic, ItsStartTurnsSoundAndMusicBackOnAndItOutlivesSceneLoads) {
    // Two different values, neither of them 1, so that the 1s read after the restart can only have
    // been written by the player's start.
    engine->store().SetFloat(kMusicKey, 0.0f);
    engine->store().SetFloat(kSoundKey, 0.25f);
    engine->store().Save();
    RestartGame();
    EXPECT_EQ(vm::BKMusic::Instance(), music);
    EXPECT_EQ(Stored(kSoundKey), 1.0f);
    EXPECT_EQ(Stored(kMusicKey), 1.0f);

    engine->LoadScene("Other");
    engine->RunFrames(2);
    ASSERT_EQ(engine->activeScene().name, "Other");
    EXPECT_EQ(vm::BKMusic::Instance(), music);
    EXPECT_TRUE(engine->Find("BKMusic"));
}

TEST_F(BKMusic, TheStartSceneEnteredAgainKeepsTheFirstPlayerAndWhatThePlayerChose) {
    // The start scene's own player object, as the game's content places it.
    content.Scene("Start", nlohmann::json::parse(R"([{"name": "BKMusic", "components": [
        {"type": "AudioSource", "fields": {"loop": true}},
        {"type": "BKMusic", "fields": {"bgmSource": "BKMusic"}}]}])"));
    music->PlayMusic("Sounds/BGM");
    music->StopSounds();  // switched off in the settings
    // Each return to Start builds another BKMusic object, which has to give way to the first. If
    // its start counted as a game start, both stored volumes would be back at 1 at the end instead
    // of the 0 left by StopSounds.
    for (int visit = 0; visit < 2; ++visit) {
        engine->LoadScene("Other");
        engine->RunFrames(1);
        engine->LoadScene("Start");
        engine->RunFrames(2);
        // What the start scene's controller does on every visit.
        ASSERT_NE(vm::BKMusic::Instance(), nullptr);
        vm::BKMusic::Instance()->PlayMusic("Sounds/BGM");
    }
    engine->RunFrames(1);
    EXPECT_EQ(vm::BKMusic::Instance(), music);
    EXPECT_EQ(engine->FindObjectsOfType<vm::BKMusic>().size(), 1u);
    EXPECT_EQ(backend().voices().size(), 1u) << "the music plays over itself";
    EXPECT_EQ(Stored(kSoundKey), 0.0f) << "a visit to the start scene is not a game start";
    EXPECT_EQ(Stored(kMusicKey), 0.0f);
}

TEST_F(BKMusic, PlayMusicRewindsUnmutesAndPlaysAtTheMusicVolume) {
    // Puts the source in the wrong state on every count: quiet, muted and 1 s into a 2 s clip.
    // PlayMusic has to undo each of these.
    bgm->clip = engine->audio().LoadClip("Sounds/BGM");
    bgm->volume = 0.2f;
    bgm->mute = true;
    bgm->Play();
    engine->RunFor(1.0f);
    vm::BrawnManager::Instance().SetMusicValue(0.6f);

    music->PlayMusic("Sounds/BGM");
    EXPECT_EQ(LastPlay().clip, "Sounds/BGM");
    EXPECT_FLOAT_EQ(LastPlay().volume, 0.6f);
    EXPECT_FALSE(LastPlay().mute);
    EXPECT_TRUE(LastPlay().loop);
    EXPECT_EQ(LastPlay().time, 0.0f);
    EXPECT_EQ(bgm->time(), 0.0f);
    EXPECT_TRUE(engine->log().Contains("播放音乐Sounds/BGM"));

    music->PlayMusic("Sounds/Long");  // another tune replaces the first on the same source
    EXPECT_EQ(LastPlay().clip, "Sounds/Long");
    EXPECT_EQ(LastPlay().source, bgm->handle());
    engine->RunFrames(1);
    // A single voice shows that the first tune was stopped and not left sounding under the second.
    EXPECT_EQ(backend().voices().size(), 1u);
}

TEST_F(BKMusic, AfterStopSoundsAButtonIsSilentAndARestartTurnsBothVolumesBackOn) {
    music->PlayMusic("Sounds/BGM");
    music->PlaySound("Sounds/Button");
    engine->RunFrames(1);

    music->StopSounds();
    EXPECT_EQ(engine->audio().listenerVolume, 0.0f);
    EXPECT_EQ(Stored(kSoundKey), 0.0f);
    EXPECT_EQ(Stored(kMusicKey), 0.0f);
    engine->RunFrames(1);
    EXPECT_EQ(Effects(), 0u);  // the effect that was sounding is cleared

    music->PlaySound("Sounds/Button");
    // With sound off the effect object is still created and played, only at volume 0, so a muted
    // button is counted like any other.
    EXPECT_EQ(Effects(), 1u);
    EXPECT_EQ(LastPlay().clip, "Sounds/Button");
    EXPECT_EQ(LastPlay().volume, 0.0f);
    EXPECT_EQ(LastPlay().listenerVolume, 0.0f);
    engine->RunFrames(1);
    EXPECT_EQ(backend().audibleVoices(), 0u);  // the music still runs, but nothing is heard

    music->OpenSounds();
    EXPECT_EQ(engine->audio().listenerVolume, 1.0f);
    EXPECT_EQ(Stored(kSoundKey), 1.0f);
    EXPECT_EQ(Stored(kMusicKey), 1.0f);
    music->PlaySound("Sounds/Button");
    EXPECT_EQ(LastPlay().effectiveVolume(), 1.0f);

    // Switched off once more so that the file holds 0 at the quit; the 1s after StartGame then
    // come from the start itself.
    music->StopSounds();
    QuitGame();
    {
        // The block closes this second store before StartGame opens the same file. The log is
        // declared first because the store is opened with it and must go before it.
        vm::Log log;
        auto saved = vm::KeyValueStore::OpenFile(StoreFile(), log);
        EXPECT_EQ(saved->GetFloat(kSoundKey, -1), 0.0f);
        EXPECT_EQ(saved->GetFloat(kMusicKey, -1), 0.0f);
    }
    StartGame();
    EXPECT_EQ(Stored(kSoundKey), 1.0f);
    EXPECT_EQ(Stored(kMusicKey), 1.0f);
    EXPECT_EQ(engine->audio().listenerVolume, 1.0f);
    music->PlayMusic("Sounds/BGM");
    EXPECT_EQ(LastPlay().effectiveVolume(), 1.0f);
    music->PlaySound("Sounds/Button");
    EXPECT_EQ(LastPlay().effectiveVolume(), 1.0f);
}

TEST_F(BKMusic, TwoPressesWithinASecondOverlapAndEachEffectGoesOneSecondAfterItsOwnStart) {
    music->PlaySound("Sounds/Long");  // 3 s of sound, cut off with its object
    engine->RunFrames(30);
    music->PlaySound("Sounds/Button");
    const std::vector<GameObject*> effects = engine->FindGameObjectsWithTag("TempSounds");
    ASSERT_EQ(effects.size(), 2u);
    for (GameObject* o : effects) EXPECT_EQ(o->name, "SoundTempObj");
    EXPECT_EQ(backend().voices().size(), 2u);
    // Frame 59 since the first press, just under 1 s; two more frames make 61, just over. The
    // second press came at frame 30, so its own limit lies between frames 89 and 91.
    engine->RunFrames(29);  // 0.98 s after the first press
    EXPECT_EQ(Effects(), 2u);
    engine->RunFrames(2);  // 1.02 s
    EXPECT_EQ(Effects(), 1u);
    EXPECT_TRUE(backend().voices().empty());  // the long effect was cut off at 1 s

    engine->RunFrames(28);  // 0.98 s after the second press
    EXPECT_EQ(Effects(), 1u);
    engine->RunFrames(2);
    EXPECT_EQ(Effects(), 0u);
}

TEST_F(BKMusic, PlaySoundWithADestroyTimeKeepsTheEffectThatLong) {
    // The second argument replaces the usual 1 s. The checks at 1.9 s and 2.1 s lie either side of
    // the 2 s asked for, and the 3 s clip would still be sounding at both.
    music->PlaySound("Sounds/Long", 2.0f);
    engine->RunFor(1.9f);
    EXPECT_EQ(Effects(), 1u);
    EXPECT_EQ(backend().voices().size(), 1u);
    engine->RunFor(0.2f);
    EXPECT_EQ(Effects(), 0u);
    EXPECT_TRUE(backend().voices().empty());
}

TEST_F(BKMusic, WithoutAClipASourceOrAVoiceNothingPlays) {
    struct Case {
        const char* what;
        std::function<void(vm::BKMusic&)> action;
        const char* logged;
    };
    // Each row gives a call that cannot play and the text it must leave in the log, so a silent
    // return fails as well.
    const Case cases[] = {
        {"music clip missing", [](vm::BKMusic& m) { m.PlayMusic("Sounds/Nope"); }, "Sounds/Nope not found"},
        {"effect clip missing", [](vm::BKMusic& m) { m.PlaySound("Sounds/Nope"); }, "Sounds/Nope not found"},
        {"timed effect clip missing", [](vm::BKMusic& m) { m.PlaySound("Sounds/Nope", 5.0f); },
         "Sounds/Nope"},
        {"effect source index past the list", [](vm::BKMusic& m) { m.PlaySound(3); },
         "no effect source at index 3"},
        {"negative effect source index", [](vm::BKMusic& m) { m.PlaySound(-1); },
         "no effect source at index -1"},
        {"effect source gone",
         [](vm::BKMusic& m) {
             // The index is within the list but the entry is null, which must be reported like an
             // index past the end.
             m.BtnSources = {nullptr};
             m.PlaySound(0);
         },
         "no effect source at index 0"},
        {"no voices listed", [](vm::BKMusic& m) { m.PlayVoice(); }, "no voice clip to play"},
        {"only missing or empty voices",
         [](vm::BKMusic& m) {
             // Nope has no file and Empty is a clip of 0 s; neither counts as a voice, so nothing
             // is started.
             m.talkVoiceRes = {"Nope", "Empty"};
             m.PlayVoice();
         },
         "no voice clip to play"},
        {"no voice clips given", [](vm::BKMusic& m) { m.PlayVoice({nullptr}); }, "no voice clip to play"},
        {"no music source",
         [](vm::BKMusic& m) {
             m.bgmSource = nullptr;
             m.PlayMusic("Sounds/BGM");
         },
         "no bgmSource, music Sounds/BGM not played"},
        {"no music source to stop",
         [](vm::BKMusic& m) {
             m.bgmSource = nullptr;
             m.StopMusic();
         },
         "no bgmSource to stop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for every case: it starts with no recorded plays and undoes the fields an
        // earlier action set to null.
        RestartGame();
        c.action(*music);
        // Half a second is run before checking, so a play that started late would be caught too.
        engine->RunFor(0.5f);
        EXPECT_TRUE(backend().plays().empty());
        EXPECT_EQ(Effects(), 0u);
        EXPECT_TRUE(engine->log().Contains(c.logged));
    }
}

TEST_F(BKMusic, PlayVoicePlaysRandomVoicesOneAfterAnotherUntilClaerVoice) {
    // The missing name sits between two good ones, to show that it is passed over without leaving
    // a gap or ending the sequence.
    music->talkVoiceRes = {"VoiceA", "Nope", "VoiceB"};
    music->PlayVoice();
    // 180 frames are 3 s. At 0.31 s a voice that is 9.7 lengths, so about ten are started; the
    // limits of 9 and 11 leave room for a voice ending between frames.
    for (int frame = 0; frame < 180; ++frame) {
        engine->RunFrames(1);
        ASSERT_EQ(Effects(), 1u) << "frame " << frame;  // back to back, never two at once
    }
    std::set<std::string> heard;
    for (const auto& p : backend().plays()) heard.insert(p.clip);
    EXPECT_EQ(heard, (std::set<std::string>{"Sounds/VoiceA", "Sounds/VoiceB"}));
    EXPECT_GE(backend().plays().size(), 9u);  // 3 s of 0.31 s voices
    EXPECT_LE(backend().plays().size(), 11u);

    music->ClaerVoice();
    EXPECT_TRUE(music->isStopVoice);
    // Counted after ClaerVoice, so a further voice started in the next second would raise the
    // number. Within that second the voice that was sounding must be gone as well.
    const std::size_t played = backend().plays().size();
    engine->RunFor(1.0f);
    EXPECT_EQ(Effects(), 0u);
    EXPECT_EQ(backend().plays().size(), played);
}

TEST_F(BKMusic, PlaySoundByIndexReplaysAPrePlacedSourceAtTheSoundVolume) {
    std::vector<vm::AudioSource*> placed;
    for (const char* name : {"Tap0", "Tap1"}) {
        auto* s = engine->CreateObject(name).AddComponent<vm::AudioSource>();
        s->clip = engine->audio().LoadClip("Sounds/Button");
        placed.push_back(s);
        // Added in the same order as to placed, so the index given to PlaySound is also the index
        // in placed.
        music->BtnSources.emplace_back(s);
    }
    vm::BrawnManager::Instance().SetSoundValue(0.4f);

    music->PlaySound(1);
    EXPECT_EQ(LastPlay().source, placed[1]->handle());
    EXPECT_FLOAT_EQ(LastPlay().volume, 0.4f);

    // By name, an int picks a pre-placed source and text a resource path.
    music->gameObject().SendMessage("PlaySound", vm::Value(0));
    EXPECT_EQ(LastPlay().source, placed[0]->handle());
    music->gameObject().SendMessage("PlaySound", vm::Value(std::string("Sounds/Button")));
    // Pre-placed sources do not carry the TempSounds tag, so this one effect comes from the call
    // with text and the two calls by index added none.
    EXPECT_EQ(Effects(), 1u);
    EXPECT_EQ(LastPlay().clip, "Sounds/Button");
    EXPECT_NE(LastPlay().source, placed[0]->handle());
}

TEST_F(BKMusic, StopMusicSilencesTheMusicSource) {
    music->PlayMusic("Sounds/BGM");
    engine->RunFor(0.5f);
    music->StopMusic();
    EXPECT_FALSE(bgm->isPlaying());
    EXPECT_EQ(bgm->time(), 0.0f);
    // Stopping also leaves the source muted and at volume 0, which is why PlayMusic has to unmute
    // it and set the volume again.
    EXPECT_TRUE(bgm->mute);
    EXPECT_EQ(bgm->volume, 0.0f);
    EXPECT_TRUE(backend().voices().empty());
}

}  // namespace
