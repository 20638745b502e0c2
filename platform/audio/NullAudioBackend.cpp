/*
 * Plays nothing and only keeps books: Play adds a record to the history and sets up a voice, and
 * the later calls change or remove that voice without touching the record.
 */
#include "platform/audio/NullAudioBackend.h"

namespace vm {

void NullAudioBackend::Play(AudioHandle source, std::shared_ptr<const AudioClip> clip,
                            const VoiceSettings& settings, float fromSeconds) {
    // Must come before the next statement, which moves `clip` away.
    plays_.Add({source, clip ? clip->name : "", settings.volume, listenerVolume_, settings.mute,
                settings.loop, fromSeconds});
    voices_[source] = Voice{std::move(clip), settings, fromSeconds, false};
}

void NullAudioBackend::Pause(AudioHandle source, bool paused) {
    // Uses find rather than operator[], which would create a voice for an unknown handle.
    if (auto it = voices_.find(source); it != voices_.end()) it->second.paused = paused;
}

void NullAudioBackend::Stop(AudioHandle source) { voices_.erase(source); }

void NullAudioBackend::Set(AudioHandle source, const VoiceSettings& settings) {
    if (auto it = voices_.find(source); it != voices_.end()) it->second.settings = settings;
}

void NullAudioBackend::Seek(AudioHandle source, float seconds) {
    if (auto it = voices_.find(source); it != voices_.end()) it->second.startedAt = seconds;
}

std::size_t NullAudioBackend::audibleVoices() const {
    if (listenerVolume_ <= 0) return 0;
    std::size_t n = 0;
    // There is no clock here, so a voice counts until Stop is called, however short its clip.
    for (const auto& [handle, v] : voices_)
        if (!v.paused && !v.settings.mute && v.settings.volume > 0) ++n;
    return n;
}

}  // namespace vm
