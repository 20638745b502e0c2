// The engine's voices on SDL2_mixer (on SDL's dummy sound device, so no speaker is needed): one
// channel per sounding source, volumes through the listener, pause, stop, and channels reused.
#include "app/desktop/MixerAudioBackend.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vm {
namespace {

// Plays generated clips through the backend and checks the result from both sides: the handle's
// channel and volume as the backend reports them, and the playing and paused state as SDL2_mixer
// reports it. The fixture opens the device before it makes a backend and takes both down in the
// opposite order. Voices are addressed by the caller's own handles, and a handle without a voice
// answers channel -1.
std::shared_ptr<const AudioClip> Tone(float seconds) {
    AudioClip c;
    c.name = "Sounds/Tone";
    c.frequency = 22050;
    c.samples.resize(static_cast<std::size_t>(seconds * 22050));
    // A sawtooth that repeats each 50 samples, 441 times a second at 22050. Its peak is 49 * 400 =
    // 19600, which fits in 16 bits.
    for (std::size_t i = 0; i < c.samples.size(); ++i)
        c.samples[i] = static_cast<std::int16_t>((i % 50) * 400);
    return std::make_shared<const AudioClip>(std::move(c));
}

class MixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the device is opened, because SDL picks its driver then. The final 0 keeps a
        // driver already chosen in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string why;
        ASSERT_TRUE(MixerAudioBackend::OpenDevice(&why)) << why;
        backend = std::make_unique<MixerAudioBackend>();
        backend->SetLog(&log);
    }
    void TearDown() override {
        // The backend goes first, so its destructor still runs with the device open.
        backend.reset();
        MixerAudioBackend::CloseDevice();
    }
    Log log;
    std::unique_ptr<MixerAudioBackend> backend;
};

TEST_F(MixerAudioBackendTest, EffectsOverlapOnTheirOwnChannelsWithTheirVolumes) {
    const auto clip = Tone(2);
    backend->Play(1, clip, {.volume = 1.0f, .loop = true}, 0);
    backend->Play(2, clip, {.volume = 0.5f}, 0);
    backend->Play(3, clip, {.volume = 0.25f, .mute = true}, 1.5f);  // part-way in
    const int a = backend->ChannelOf(1), b = backend->ChannelOf(2), c = backend->ChannelOf(3);
    ASSERT_GE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    // The muted voice counts too: muting takes its volume to 0 but leaves its channel playing.
    EXPECT_EQ(Mix_Playing(a) + Mix_Playing(b) + Mix_Playing(c), 3);
    EXPECT_EQ(backend->ChannelVolume(1), MIX_MAX_VOLUME);
    EXPECT_EQ(backend->ChannelVolume(2), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(backend->ChannelVolume(3), 0);
    // The listener's volume multiplies the voice's own: voice 2 goes to 0.5 * 0.5 = 0.25 of the
    // maximum.
    backend->SetListenerVolume(0.5f);
    EXPECT_EQ(backend->ChannelVolume(1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(backend->ChannelVolume(2), MIX_MAX_VOLUME / 4);
    // New settings for a voice keep the listener's factor: 1.0 * 0.5 gives half, not full volume.
    backend->Set(2, {.volume = 1.0f});
    EXPECT_EQ(backend->ChannelVolume(2), MIX_MAX_VOLUME / 2);
    backend->SetListenerVolume(0);
    EXPECT_EQ(backend->ChannelVolume(1), 0);
}

TEST_F(MixerAudioBackendTest, PauseStopAndReplay) {
    const auto clip = Tone(1);
    backend->Play(7, clip, {.loop = true}, 0);
    const int ch = backend->ChannelOf(7);
    backend->Pause(7, true);
    EXPECT_EQ(Mix_Paused(ch), 1);
    backend->Pause(7, false);
    EXPECT_EQ(Mix_Paused(ch), 0);
    backend->Play(7, clip, {.loop = false}, 0);  // the same source again: the same voice, replaced
    EXPECT_EQ(backend->ChannelOf(7), ch);
    backend->Stop(7);
    EXPECT_EQ(backend->ChannelOf(7), -1);
    EXPECT_EQ(Mix_Playing(ch), 0);
    backend->Stop(99);  // unknown: nothing
    backend->Play(8, clip, {}, 0);
    EXPECT_EQ(backend->ChannelOf(8), ch) << "a stopped voice's channel is taken again";
}

TEST_F(MixerAudioBackendTest, MoreVoicesThanChannelsGetMoreChannels) {
    const auto clip = Tone(1);
    // SDL2_mixer starts with 8 channels, so 40 need more to be allocated. Looping keeps early
    // voices from ending and giving their channels back meanwhile.
    for (AudioHandle h = 1; h <= 40; ++h) backend->Play(h, clip, {.loop = true}, 0);
    std::set<int> channels;
    for (AudioHandle h = 1; h <= 40; ++h) channels.insert(backend->ChannelOf(h));
    EXPECT_EQ(channels.size(), 40u);
    // Needed beside the size check, since 39 real channels and one -1 would also make 40 distinct
    // values.
    EXPECT_EQ(channels.count(-1), 0u);
}

TEST_F(MixerAudioBackendTest, AClipThatCannotPlayIsSilentAndLogged) {
    AudioClip bad;
    bad.name = "Sounds/Broken";
    bad.channels = 7;
    bad.frequency = 0;
    bad.samples = {1, 2, 3};
    backend->Play(5, std::make_shared<const AudioClip>(bad), {}, 0);
    EXPECT_TRUE(log.Contains("Sounds/Broken"));
    // Stopping a handle whose clip could not play has to be harmless as well.
    backend->Stop(5);
}

}  // namespace
}  // namespace vm
