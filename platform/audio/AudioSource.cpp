/*
 * Runs one voice as a small state machine of stopped, playing and paused, and keeps the playback
 * position itself. Play, Pause, Stop and SetTime tell the backend at once; changes to the public
 * fields are noticed by Step at the end of the frame, by comparing them with what was last sent.
 * Play must come first, as it creates the handle the other calls use.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/Audio.h"
#include "platform/audio/ClipField.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace vm {

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("mute", &AudioSource::mute)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake);
    t.op("Play", &AudioSource::Play)
        .op("Pause", &AudioSource::Pause)
        .op("UnPause", &AudioSource::UnPause)
        .op("Stop", &AudioSource::Stop);
}

// Clamping also turns NaN into 0; a NaN would compare unequal to `sent_` and be sent again every
// frame.
VoiceSettings AudioSource::Settings() const { return {ClampVolume(volume), mute, loop}; }

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        log().Warning("AudioSource on " + name() + " is disabled and cannot play");
        return;
    }
    if (!clip) {
        Stop();
        return;
    }
    // Playing the same clip restarts it, while a paused one keeps its position. A different clip
    // starts from 0 unless SetTime positioned that very clip.
    if (state_ == State::Playing && clip == playing_)
        time_ = 0;
    else if (clip != playing_ && clip != timeClip_)
        time_ = 0;  // the position belonged to another clip
    // A position at the end, such as 2 s in a 2 s clip, would finish at the first step without a
    // sound.
    if (time_ >= clip->length()) time_ = 0;

    Audio& audio = engine().audio();
    audio.SyncListener();  // the start must be heard at today's listener volume
    if (!handle_) handle_ = audio.NewHandle();
    playing_ = clip;
    sent_ = Settings();
    state_ = State::Playing;
    // This frame's delta passed before the sound began; without the mark, Step would add it to the
    // position.
    heldFrame_ = engine().time().frameCount;
    audio.backend().Play(handle_, clip, sent_, time_);
    audio.Track(*this);
}

void AudioSource::Pause() {
    if (state_ != State::Playing) return;
    state_ = State::Paused;
    engine().audio().backend().Pause(handle_, true);
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    heldFrame_ = engine().time().frameCount;
    engine().audio().backend().Pause(handle_, false);
}

void AudioSource::Stop() {
    // Before the early return, so stopping a stopped source also discards a position left by
    // SetTime.
    time_ = 0;
    if (state_ == State::Stopped) return;
    state_ = State::Stopped;
    engine().audio().backend().Stop(handle_);
}

void AudioSource::SetTime(float seconds) {
    const float length = clip ? clip->length() : 0.0f;
    time_ = !(seconds > 0.0f) ? 0.0f : std::min(seconds, length);
    timeClip_ = clip;
    // While the voice holds another clip, the position is only stored for the next Play, not sent.
    if (state_ == State::Stopped || clip != playing_) return;
    heldFrame_ = engine().time().frameCount;
    engine().audio().backend().Seek(handle_, time_);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Step(float realSeconds, std::uint64_t frame) {
    if (state_ == State::Stopped) return;
    if (clip != playing_) {
        Stop();
        return;
    }
    if (const VoiceSettings s = Settings(); s != sent_) {
        sent_ = s;
        engine().audio().backend().Set(handle_, s);
    }
    // Comes after the settings check, so a paused voice still receives volume, mute and loop
    // changes.
    if (state_ != State::Playing || frame == heldFrame_) return;
    time_ += realSeconds;
    const float length = playing_->length();
    if (time_ < length) return;
    // Keeps the overshoot: 1.49 s plus 0.05 s in a 1.5 s loop gives 0.04. An empty clip goes to
    // Stop, since fmod by 0 is NaN.
    if (loop && length > 0)
        time_ = std::fmod(time_, length);
    else
        Stop();
}

}  // namespace vm
