// The seam between the engine's audio sources and a sound device: voices addressed by the handle
// of their source, and the listener volume. The desktop host mixes with SDL2_mixer; the headless
// driver and the tests use NullAudioBackend, which records what plays.
#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <memory>

namespace vm {

/// Names one audio source's voice; never 0.
using AudioHandle = std::uint64_t;

/// How a voice sounds; volumes in [0, 1] (the engine clamps before it calls).
struct VoiceSettings {
    float volume = 1;
    bool mute = false;
    bool loop = false;
    bool operator==(const VoiceSettings&) const = default;
};

/// Called on the main thread only, in the order things happen in the game. The engine keeps the
/// playback position; a backend only follows it.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Starts `clip` on the voice of `source` at `fromSeconds`, replacing whatever it played.
    virtual void Play(AudioHandle source, std::shared_ptr<const AudioClip> clip,
                      const VoiceSettings& settings, float fromSeconds) = 0;
    /// Holds (`paused`) or resumes a playing voice where it is.
    virtual void Pause(AudioHandle source, bool paused) = 0;
    /// Silences the voice for good; an unknown handle is ignored.
    virtual void Stop(AudioHandle source) = 0;
    /// New volume, mute or looping of a playing or paused voice.
    virtual void Set(AudioHandle source, const VoiceSettings& settings) = 0;
    /// Moves a playing or paused voice to `seconds` into its clip.
    virtual void Seek(AudioHandle source, float seconds) = 0;
    /// Scales every voice; 0 silences everything.
    virtual void SetListenerVolume(float volume) = 0;
};

}  // namespace vm
