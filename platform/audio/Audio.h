// The audio service of one engine: clips by resource path, the listener volume and the backend,
// and the end-of-frame step that moves every playing source on in real time.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/core/Object.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vm {

class AudioSource;
class Engine;

class Audio {
public:
    /// A null `backend` means a NullAudioBackend.
    Audio(Engine& engine, std::unique_ptr<AudioBackend> backend);
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;
    ~Audio();

    /// The listener's volume (AudioListener.volume), in [0, 1]: scales every source of this game,
    /// 0 silences them all. Starts take it at once; other changes reach the backend at the end of
    /// the frame.
    float listenerVolume = 1;

    AudioBackend& backend() { return *backend_; }

    /// The clip at `path` ("Sounds/Button" reads resources/Sounds/Button.wav), shared and cached.
    /// Null when the file is missing or not a WAV we can play (logged once per path).
    std::shared_ptr<const AudioClip> LoadClip(const std::string& path);

private:
    friend class AudioSource;
    AudioHandle NewHandle() { return ++lastHandle_; }
    /// Puts a source that has just started into the per-frame step.
    void Track(AudioSource& source);
    /// Brings the backend's listener volume up to date.
    void SyncListener();
    void Step();

    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;  // null: known miss
    std::vector<Ref<AudioSource>> sounding_;  // started and not yet seen stopped
    float sentListener_ = 1;
    AudioHandle lastHandle_ = 0;
};

/// Clamps a volume into [0, 1]; NaN reads as 0.
inline float ClampVolume(float v) { return !(v > 0.0f) ? 0.0f : v > 1.0f ? 1.0f : v; }

}  // namespace vm
