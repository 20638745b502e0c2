// The audio backend without a sound device (headless driver, tests): keeps the state of every
// voice and a record of the latest starts, so checks can ask what was played and what is heard now.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/core/History.h"

#include <deque>
#include <map>
#include <string>

namespace vm {

class NullAudioBackend final : public AudioBackend {
public:
    /// How many of the latest starts are kept: a game plays effects as long as it runs.
    static constexpr std::size_t kKeptPlays = 4096;

    /// One call of Play, with what the listener volume was at that moment.
    struct PlayRecord {
        AudioHandle source = 0;
        std::string clip;  ///< the clip's resource path
        float volume = 1;
        float listenerVolume = 1;
        bool mute = false;
        bool loop = false;
        float time = 0;  ///< seconds into the clip it started at
        /// The loudness it was started at: 0 when muted, else volume times listener volume.
        float effectiveVolume() const { return mute ? 0.0f : volume * listenerVolume; }
    };
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        float startedAt = 0;  ///< the position of the latest Play or Seek
        bool paused = false;
    };

    void Play(AudioHandle source, std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings,
              float fromSeconds) override;
    void Pause(AudioHandle source, bool paused) override;
    void Stop(AudioHandle source) override;
    void Set(AudioHandle source, const VoiceSettings& settings) override;
    void Seek(AudioHandle source, float seconds) override;
    void SetListenerVolume(float volume) override { listenerVolume_ = volume; }

    /// The latest kKeptPlays starts, oldest first.
    const std::deque<PlayRecord>& plays() const { return plays_.kept(); }
    /// Every start, by number: playHistory().added() counts them all since the engine began.
    const History<PlayRecord>& playHistory() const { return plays_; }
    /// Voices that were started and not stopped (playing or paused).
    const std::map<AudioHandle, Voice>& voices() const { return voices_; }
    float listenerVolume() const { return listenerVolume_; }
    /// Voices that can be heard now: not paused, not muted, louder than 0 after the listener volume.
    std::size_t audibleVoices() const;

private:
    History<PlayRecord> plays_{kKeptPlays};
    std::map<AudioHandle, Voice> voices_;
    float listenerVolume_ = 1;
};

}  // namespace vm
