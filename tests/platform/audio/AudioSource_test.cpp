// Audio sources: playback position in real time, the end of a clip, looping, pause, stop, seeking,
// what each start tells the backend, setting changes while playing, and sources that go away.
#include "platform/audio/AudioSource.h"

#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "tests/platform/audio/WavFile.h"
#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using vm::AudioClip;
using vm::Engine;
using vm::EngineDef;
using vm::GameObject;
using vm::NullAudioBackend;

// Positions add up from frame times, so they are compared to within a millisecond.
constexpr float kTolerance = 1e-3f;
constexpr float kClipSeconds = 0.5f;

// At 1000 samples per second one sample is one millisecond: 0.5 s gives 500 samples. Rounding
// keeps a length that is not exact in binary from losing its last sample. The sample values do not
// matter to these tests.
std::shared_ptr<const AudioClip> MakeClip(std::string name, float seconds) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.frequency = 1000;
    clip.samples.assign(static_cast<std::size_t>(std::lround(seconds * 1000)), 100);
    return std::make_shared<const AudioClip>(std::move(clip));
}

// Named after the component it tests; the component itself is vm::AudioSource.
class AudioSource : public ::testing::Test {
protected:
    // The members below are built before this body runs, in the order they are declared. The
    // engine has to stay first, since the backend and the object are taken from it.
    AudioSource() {
        source = object.AddComponent<vm::AudioSource>();
        source->clip = clip;
    }

    /// The source's voice in the backend; null when it has none.
    const NullAudioBackend::Voice* Voice() const {
        // Looks the voice up afresh on each call. The pointer leads into the backend's own
        // container, so don't keep it across a frame or a Stop, which may remove the voice.
        const auto it = backend.voices().find(source->handle());
        return it == backend.voices().end() ? nullptr : &it->second;
    }

    Engine engine;
    // Casting to a reference throws if the engine runs on another backend, so the tests cannot go
    // on without the recordings they check.
    NullAudioBackend& backend = dynamic_cast<NullAudioBackend&>(engine.audio().backend());
    std::shared_ptr<const AudioClip> clip = MakeClip("Sounds/Clip", kClipSeconds);
    GameObject& object = engine.CreateObject("Speaker");
    vm::AudioSource* source = nullptr;
};

TEST_F(AudioSource, PlaysInRealTimeEvenWhenTheGameIsPausedAndStopsAtTheEndOfTheClip) {
    // Stops game time, while the position below still advances by the real time of the frames.
    engine.time().timeScale = 0;
    source->Play();
    engine.RunFor(0.25f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25f, kTolerance);
    // 0.45 s in total, just short of the clip's 0.5 s.
    engine.RunFor(0.2f);
    EXPECT_TRUE(source->isPlaying());

    engine.RunFor(0.1f);  // past 0.5 s
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_FALSE(Voice());
    // Running out must not count as another start.
    EXPECT_EQ(backend.plays().size(), 1u);
}

TEST_F(AudioSource, AStartDuringAFrameCountsFromTheEndOfThatFrame) {
    engine.Invoke(*source, "Play", 0);  // runs in the next frame, after Update
    engine.RunFrames(1);
    ASSERT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    // Six frames of the default step make 0.1 s. The frame that made the start adds nothing, or
    // the time would already be above 0 after it.
    engine.RunFrames(6);
    EXPECT_NEAR(source->time(), 0.1f, kTolerance);
}

TEST_F(AudioSource, ALoopingClipWrapsAroundWithoutStartingAgain) {
    source->loop = true;
    source->Play();
    // Two full passes of 0.5 s and 0.3 s of the third.
    engine.RunFor(1.3f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.3f, kTolerance);
    EXPECT_TRUE(Voice());
    EXPECT_EQ(backend.plays().size(), 1u);  // the backend loops the voice itself
}

TEST_F(AudioSource, PauseHoldsThePositionUntilUnPauseOrPlayContinuesFromIt) {
    struct Case {
        const char* resume;
        std::function<void(vm::AudioSource&)> action;
        std::size_t plays;  // starts recorded once resumed
    };
    // UnPause continues the voice that was held, so the first start remains the only one. Play
    // makes a new start, but from the held position.
    const Case cases[] = {
        {"UnPause", [](vm::AudioSource& s) { s.UnPause(); }, 1},
        {"Play", [](vm::AudioSource& s) { s.Play(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resume);
        // Hides the fixture's engine, so each row counts its starts from none.
        Engine engine;
        auto& backend = dynamic_cast<NullAudioBackend&>(engine.audio().backend());
        auto* s = engine.CreateObject("Speaker").AddComponent<vm::AudioSource>();
        s->clip = clip;
        s->Play();
        engine.RunFor(0.2f);
        s->Pause();
        EXPECT_FALSE(s->isPlaying());
        // A paused voice stays in the backend under the same handle; at() would throw if it had
        // been removed.
        EXPECT_TRUE(backend.voices().at(s->handle()).paused);
        engine.RunFor(0.5f);  // longer than what is left of the clip
        EXPECT_NEAR(s->time(), 0.2f, kTolerance);

        c.action(*s);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_FALSE(backend.voices().at(s->handle()).paused);
        EXPECT_EQ(backend.plays().size(), c.plays);
        // After UnPause the latest recorded start is still the original one at 0; after Play it is
        // the new one at 0.2.
        EXPECT_NEAR(backend.plays().back().time, c.plays == 1 ? 0.0f : 0.2f, kTolerance);
        engine.RunFor(0.1f);
        EXPECT_NEAR(s->time(), 0.3f, kTolerance);
    }
}

TEST_F(AudioSource, StopRewindsAndPlayOnAPlayingSourceStartsAgainFromZero) {
    source->Play();
    engine.RunFor(0.2f);
    // Play continues from the position of a paused source but rewinds one that is playing, and the
    // time reads 0 without waiting for a frame.
    source->Play();
    ASSERT_EQ(backend.plays().size(), 2u);
    EXPECT_EQ(backend.plays()[1].time, 0.0f);
    EXPECT_EQ(source->time(), 0.0f);

    engine.RunFor(0.1f);
    // Takes effect at once: the voice is gone before the next frame, and the position stays at 0
    // while time passes.
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_FALSE(Voice());
    engine.RunFor(0.2f);
    EXPECT_EQ(source->time(), 0.0f);
    source->Play();
    EXPECT_EQ(backend.plays().back().time, 0.0f);
}

TEST_F(AudioSource, SetTimeMovesThePositionWithinTheClip) {
    // A position set on a silent source is kept and becomes the start of the next Play.
    source->SetTime(0.3f);
    source->Play();
    EXPECT_NEAR(backend.plays().back().time, 0.3f, kTolerance);

    source->SetTime(0.1f);  // while playing: the voice follows
    EXPECT_NEAR(Voice()->startedAt, 0.1f, kTolerance);
    engine.RunFor(0.1f);
    EXPECT_NEAR(source->time(), 0.2f, kTolerance);

    // NaN needs its own case because its comparisons are all false, so an ordinary clamp lets it
    // through.
    const float outside[] = {-1.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float t : outside) {
        SCOPED_TRACE(t);
        source->SetTime(t);
        EXPECT_EQ(source->time(), 0.0f);
    }
    source->SetTime(60.0f);  // clamped to the end, so the clip is over at the next frame
    EXPECT_EQ(source->time(), kClipSeconds);
    engine.RunFrames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSource, EveryStartIsRecordedWithTheVolumesItStartedAt) {
    struct Case {
        const char* what;
        float volume;
        bool mute;
        bool loop;
        float listener;
        float recorded;   // source volume as the backend got it
        float effective;  // what is heard
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Recorded and effective volume differ on purpose. The source's 0.4 is recorded as it is, and
    // the listener's 0.5 makes 0.2 of it. Mute keeps the recorded 0.8 and brings what is heard to
    // 0. Volumes are limited to the range 0 to 1, and NaN counts as 0.
    const Case cases[] = {
        {"plain", 1.0f, false, false, 1.0f, 1.0f, 1.0f},
        {"quieter, listener at half", 0.4f, false, true, 0.5f, 0.4f, 0.2f},
        {"listener off", 1.0f, false, false, 0.0f, 1.0f, 0.0f},
        {"muted", 0.8f, true, false, 1.0f, 0.8f, 0.0f},
        {"volume above 1", 1.7f, false, false, 1.0f, 1.0f, 1.0f},
        {"negative volume", -1.0f, false, false, 1.0f, 0.0f, 0.0f},
        {"NaN volume", nan, false, false, nan, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        source->volume = c.volume;
        source->mute = c.mute;
        source->loop = c.loop;
        engine.audio().listenerVolume = c.listener;
        // The source still plays from the row before, so this is a restart; it has to pick up the
        // new settings without a frame in between.
        source->Play();
        const auto& p = backend.plays().back();
        EXPECT_EQ(p.clip, "Sounds/Clip");
        EXPECT_EQ(p.source, source->handle());
        EXPECT_FLOAT_EQ(p.volume, c.recorded);
        EXPECT_EQ(p.mute, c.mute);
        EXPECT_EQ(p.loop, c.loop);
        EXPECT_FLOAT_EQ(p.effectiveVolume(), c.effective);
    }
}

TEST_F(AudioSource, ChangesWhilePlayingReachTheVoiceAtTheEndOfTheFrame) {
    source->Play();
    source->volume = 0.3f;
    source->mute = true;
    source->loop = true;
    // The voice still has the settings it was started with; the source passes changes on once per
    // frame.
    EXPECT_EQ(Voice()->settings, (vm::VoiceSettings{1.0f, false, false}));
    engine.RunFrames(1);
    EXPECT_EQ(Voice()->settings, (vm::VoiceSettings{0.3f, true, true}));
    // The muted voice is silent but still there and running, and the change did not start it
    // again.
    EXPECT_EQ(backend.audibleVoices(), 0u);
    EXPECT_EQ(backend.plays().size(), 1u);
}

TEST_F(AudioSource, ReplacingTheClipStopsTheOldSound) {
    source->Play();
    engine.RunFor(0.2f);
    // The new clip does not take over the running voice. The next frame sees the change and stops
    // the source, and a new Play is needed to hear it.
    source->clip = MakeClip("Sounds/Other", 1.0f);
    engine.RunFrames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(Voice());
    source->Play();
    EXPECT_EQ(backend.plays().back().clip, "Sounds/Other");
    // The 0.2 s played of the old clip must not carry over.
    EXPECT_EQ(backend.plays().back().time, 0.0f);
}

TEST_F(AudioSource, ASourceThatIsDisabledOrDestroyedFallsSilent) {
    struct Case {
        const char* what;
        std::function<void(Engine&, GameObject&, vm::AudioSource&)> action;
    };
    const Case cases[] = {
        {"component disabled", [](Engine&, GameObject&, vm::AudioSource& s) { s.SetEnabled(false); }},
        {"object deactivated", [](Engine&, GameObject& o, vm::AudioSource&) { o.SetActive(false); }},
        {"component destroyed", [](Engine& e, GameObject&, vm::AudioSource& s) { e.Destroy(s); }},
        {"object destroyed", [](Engine& e, GameObject& o, vm::AudioSource&) { e.Destroy(o); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each row, as some of the actions destroy the source or its object.
        Engine engine;
        auto& backend = dynamic_cast<NullAudioBackend&>(engine.audio().backend());
        GameObject& o = engine.CreateObject("Speaker");
        auto* s = o.AddComponent<vm::AudioSource>();
        s->clip = clip;
        // Looping rules out the end of the clip as a reason for the voice to disappear.
        s->loop = true;
        s->Play();
        engine.RunFrames(2);
        c.action(engine, o, *s);
        // Lets the engine carry out the destruction. From here on the source and its object may be
        // gone, so just the backend is looked at.
        engine.RunFrames(2);
        EXPECT_TRUE(backend.voices().empty());
    }
}

TEST_F(AudioSource, NothingPlaysWithoutAClipOrOnADisabledSource) {
    // Without a clip the call does nothing and leaves the source usable for the second half of the
    // test.
    source->clip = nullptr;
    source->Play();
    EXPECT_FALSE(source->isPlaying());

    source->clip = clip;
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(engine.log().Contains("AudioSource on Speaker is disabled"));
    // Neither attempt may reach the backend, not even as a start that is stopped again.
    EXPECT_TRUE(backend.plays().empty());
}

TEST_F(AudioSource, PlayOnAwakeStartsTheClipOfTheContentWheneverTheSourceIsEnabled) {
    // Makes the type name in the JSON below known before the object is built.
    vm::RegisterTypes<vm::AudioSource>();
    vm::test::TempContent content;
    content.Build({});
    content.WriteText("resources/Sounds/Hum.wav", vm::test::Wav(2.0));
    Engine engine(EngineDef{.contentDir = content.dir()});
    auto& backend = dynamic_cast<NullAudioBackend&>(engine.audio().backend());

    const auto speaker = nlohmann::json::parse(R"({"name": "Speaker", "components": [
        {"type": "AudioSource",
         "fields": {"clip": "Sounds/Hum", "volume": 0.5, "loop": true, "playOnAwake": true}}]})");
    GameObject* o = engine.content().InstantiateJson(speaker, nullptr, "test");
    ASSERT_TRUE(o);
    // The sound starts while the object is being built; no frame has run yet.
    ASSERT_EQ(backend.plays().size(), 1u);
    EXPECT_EQ(backend.plays()[0].clip, "Sounds/Hum");
    EXPECT_FLOAT_EQ(backend.plays()[0].volume, 0.5f);
    EXPECT_TRUE(backend.plays()[0].loop);

    o->SetActive(false);
    EXPECT_TRUE(backend.voices().empty());
    // Each time the source is enabled counts as a start, so the recorded starts go from 1 to 2.
    // Deactivating had removed the voice at once.
    o->SetActive(true);
    EXPECT_EQ(backend.plays().size(), 2u);

    // A clip the content names but does not have: logged, the object is still built, silent.
    const auto broken = nlohmann::json::parse(R"({"name": "Broken", "components": [
        {"type": "AudioSource", "fields": {"clip": "Sounds/Gone", "playOnAwake": true}}]})");
    ASSERT_TRUE(engine.content().InstantiateJson(broken, nullptr, "test"));
    EXPECT_TRUE(engine.log().Contains("audio clip Sounds/Gone not found"));
    // The count is unchanged: playOnAwake without a clip starts nothing.
    EXPECT_EQ(backend.plays().size(), 2u);
}

}  // namespace
