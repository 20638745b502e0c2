// The audio service: clips by resource path from the content folder (cached, misses logged once,
// unreadable files refused) and the listener volume on its way to the backend.
#include "platform/audio/Audio.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "tests/platform/audio/WavFile.h"
#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>

namespace {

using vm::AudioSource;
using vm::Engine;
using vm::EngineDef;
using vm::NullAudioBackend;
using vm::test::TempContent;

// Named after the service it tests; the service itself is vm::Audio.
class Audio : public ::testing::Test {
protected:
    // The files are written before the engine is made, so it starts on a filled folder. A good
    // clip of 0.25 s is 44 header bytes plus 2000 two-byte samples; the cut at 100 bytes leaves
    // the header whole but only 28 of the samples it promises.
    Audio() {
        content_.Build({});
        content_.WriteText("resources/Sounds/Good.wav", vm::test::Wav(0.25));
        content_.WriteText("resources/Sounds/Garbage.wav", "not a wave file at all");
        content_.WriteText("resources/Sounds/Cut.wav", vm::test::Wav(0.25).substr(0, 100));
        std::filesystem::create_directories(content_.dir() / "resources/Sounds/Folder.wav");
        engine_ = std::make_unique<Engine>(EngineDef{.contentDir = content_.dir()});
    }

    // Declared before engine_, so it is destroyed after the engine that was given its folder.
    TempContent content_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(Audio, LoadsAClipOnceAndSharesIt) {
    auto clip = engine_->audio().LoadClip("Sounds/Good");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "Sounds/Good");
    EXPECT_FLOAT_EQ(clip->length(), 0.25f);
    // Compares the returned handles, so a second load that made a new clip of equal content would
    // fail.
    EXPECT_EQ(engine_->audio().LoadClip("Sounds/Good"), clip);
}

TEST_F(Audio, AClipThatCannotBeLoadedIsNullAndLoggedOnce) {
    struct Case {
        const char* path;
        const char* logged;
    };
    const Case cases[] = {
        {"Sounds/Missing", "audio clip Sounds/Missing not found"},
        {"Sounds/Garbage", "audio clip Sounds/Garbage unreadable (not a RIFF/WAVE file)"},
        {"Sounds/Cut", "audio clip Sounds/Cut unreadable"},
        {"Sounds/Folder", "Sounds/Folder.wav: is a directory, not a file, nothing plays"},
        {"../resources/Sounds/Good", "not found"},  // paths stay inside the content folder
        {"/etc/passwd", "audio clip /etc/passwd not found"},
        {"", "not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Counted as a difference, because "not found" also matches lines logged by earlier cases
        // on the same engine.
        const std::size_t before = engine_->log().Count(c.logged);
        EXPECT_FALSE(engine_->audio().LoadClip(c.path));
        // The second request misses again but must add no second line.
        EXPECT_FALSE(engine_->audio().LoadClip(c.path));
        EXPECT_EQ(engine_->log().Count(c.logged), before + 1);
    }
}

TEST_F(Audio, TheListenerVolumeReachesTheBackendAtTheEndOfTheFrameOrWithTheNextStart) {
    auto& backend = dynamic_cast<NullAudioBackend&>(engine_->audio().backend());
    engine_->audio().listenerVolume = 0.25f;
    // Setting the field alone does not reach the backend; that takes the end of a frame or a
    // starting sound.
    EXPECT_FLOAT_EQ(backend.listenerVolume(), 1.0f);
    engine_->Step(1.0f / 60);
    EXPECT_FLOAT_EQ(backend.listenerVolume(), 0.25f);

    engine_->audio().listenerVolume = 3.0f;  // clamped, like every volume
    // No Step follows here, so the volume can only arrive with Play().
    auto* source = engine_->CreateObject("S").AddComponent<AudioSource>();
    source->clip = engine_->audio().LoadClip("Sounds/Good");
    source->Play();
    ASSERT_EQ(backend.plays().size(), 1u);
    EXPECT_FLOAT_EQ(backend.plays()[0].listenerVolume, 1.0f);
}

TEST_F(Audio, AnEngineUsesTheBackendItIsGiven) {
    auto backend = std::make_unique<NullAudioBackend>();
    // Taken before the move, which leaves `backend` null; the test compares identity, not type.
    NullAudioBackend* given = backend.get();
    Engine engine(EngineDef{.audioBackend = std::move(backend)});
    EXPECT_EQ(&engine.audio().backend(), given);
}

}  // namespace
