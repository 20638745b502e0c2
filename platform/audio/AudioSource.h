// A component that plays one clip at a time: volume, mute, looping, play/pause/stop and the
// playback position, which runs in real time (a paused game still sounds).
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <memory>

namespace vm {

class Audio;

class AudioSource : public Component {
    VM_COMPONENT(AudioSource, Component)
public:
    static void Describe(TypeBuilder<AudioSource>& t);

    /// What Play starts. Replacing it while a clip sounds stops that clip at the end of the frame.
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;  ///< [0, 1]; other values are clamped when they reach the backend
    bool mute = false;
    bool loop = false;
    bool playOnAwake = false;  ///< plays the clip whenever the source becomes enabled

    /// Starts the clip at time(): from 0, or where Pause held it or SetTime put it; a source that
    /// is already playing this clip starts it again from 0. Without a clip it stays silent.
    void Play();
    /// Holds a playing clip where it is; UnPause or Play continues from there.
    void Pause();
    void UnPause();
    /// Ends the sound and rewinds to 0.
    void Stop();
    /// True while the clip sounds (false when paused or stopped, and after a clip that does not
    /// loop has reached its end).
    bool isPlaying() const { return state_ == State::Playing; }
    /// Seconds into the clip.
    float time() const { return time_; }
    /// Moves to `seconds` into the clip (clamped to its length); when stopped, where Play starts.
    void SetTime(float seconds);
    /// Names this source's voice in the backend; 0 before the first Play.
    AudioHandle handle() const { return handle_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Audio;
    enum class State { Stopped, Playing, Paused };

    VoiceSettings Settings() const;
    /// End of frame: passes setting changes on and moves the position by the frame's real time.
    void Step(float realSeconds, std::uint64_t frame);

    State state_ = State::Stopped;
    float time_ = 0;
    std::shared_ptr<const AudioClip> playing_;   // the clip the voice has
    std::shared_ptr<const AudioClip> timeClip_;  // the clip SetTime last positioned
    VoiceSettings sent_;
    AudioHandle handle_ = 0;
    std::uint64_t heldFrame_ = 0;  // the frame that last started or moved it: its time passed before
    bool tracked_ = false;         // in Audio's per-frame step
};

}  // namespace vm
