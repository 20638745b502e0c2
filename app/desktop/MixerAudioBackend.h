// The engine's audio voices on SDL2_mixer: each source's voice is a mixer channel, each clip is
// converted once to the device's format and shared by every voice that plays it.
#pragma once

#include "platform/audio/AudioBackend.h"

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vm {

class Log;

class MixerAudioBackend final : public AudioBackend {
public:
    /// Opens the process's sound device once; false with the reason when there is none (the game
    /// then runs silent on the null backend).
    static bool OpenDevice(std::string* why);
    static void CloseDevice();
    /// A game's voices on the open device.
    MixerAudioBackend();
    /// Where problems with single clips are told; the engine's log, once the engine exists.
    void SetLog(Log* log) { log_ = log; }
    ~MixerAudioBackend() override;

    void Play(AudioHandle source, std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings,
              float fromSeconds) override;
    void Pause(AudioHandle source, bool paused) override;
    void Stop(AudioHandle source) override;
    void Set(AudioHandle source, const VoiceSettings& settings) override;
    void Seek(AudioHandle source, float seconds) override;
    void SetListenerVolume(float volume) override;

    /// Once a frame: a looping voice that started part-way through its clip goes on from the
    /// clip's start when that first part has played.
    void Update();

    /// The mixer channel of a voice that is sounding or paused; -1 when none.
    int ChannelOf(AudioHandle source) const;
    /// The mixer volume (0..128) of a voice's channel; -1 when it has none.
    int ChannelVolume(AudioHandle source) const;

private:
    /// A clip in the device's format.
    struct Converted {
        std::vector<Uint8> bytes;
        int frameBytes = 4;  // bytes of one sample frame in the device's format
        double bytesPerSecond = 0;
    };
    struct Voice {
        std::shared_ptr<const Converted> sound;
        std::unique_ptr<Mix_Chunk> whole;  // the clip from its start
        std::unique_ptr<Mix_Chunk> tail;   // from the seek point (a view into `sound`)
        VoiceSettings settings;
        int channel = -1;
        bool paused = false;
        bool loopAfterTail = false;  // tail playing once, then `whole` loops
    };

    std::shared_ptr<const Converted> Convert(const std::shared_ptr<const AudioClip>& clip);
    int FreeChannel(AudioHandle source);
    void Start(Voice& v, float fromSeconds);
    void ApplyVolume(const Voice& v) const;

    void Warn(const std::string& line) const;

    Log* log_ = nullptr;
    int frequency_ = 0;
    Uint16 format_ = AUDIO_S16SYS;
    int deviceChannels_ = 2;
    float listener_ = 1;
    std::map<const AudioClip*, std::pair<std::weak_ptr<const AudioClip>, std::shared_ptr<const Converted>>>
        converted_;
    std::map<AudioHandle, Voice> voices_;
    std::vector<AudioHandle> channelOwner_;  // per mixer channel, 0 when free
};

}  // namespace vm
