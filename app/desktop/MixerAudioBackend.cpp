// SDL2_mixer voices: conversion of clips to the device format, channel bookkeeping, volumes.
#include "app/desktop/MixerAudioBackend.h"

#include "platform/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vm {

namespace {

constexpr int kFrequency = 44100;
// At 44100 Hz one buffer holds about 23 ms of sound. A smaller one reacts sooner but runs dry more
// easily.
constexpr int kChunkFrames = 1024;
constexpr int kInitialChannels = 16;

int FormatBytes(Uint16 format) { return SDL_AUDIO_BITSIZE(format) / 8; }

// The chunk only points into the vector, so the bytes must neither move nor go away while a
// channel plays it. Its own volume stays at the maximum, leaving loudness to the channel.
std::unique_ptr<Mix_Chunk> ChunkView(std::vector<Uint8>& bytes, std::size_t offset) {
    auto chunk = std::make_unique<Mix_Chunk>();
    chunk->allocated = 0;  // the bytes belong to the converted clip, never to the mixer
    chunk->abuf = bytes.data() + offset;
    chunk->alen = static_cast<Uint32>(bytes.size() - offset);
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

}  // namespace

// On failure nothing stays open: if the mixer cannot open, the audio subsystem started just before
// is shut down again. The reason is written only when the caller passes a string.
bool MixerAudioBackend::OpenDevice(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kChunkFrames) != 0) {
        if (why) *why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kInitialChannels);
    return true;
}

void MixerAudioBackend::CloseDevice() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Expects the device to be open already. The format is queried because the device may have settled
// on other values than those requested. Passing -1 only asks for the channel count, and the
// minimum of 1 keeps the owner table from being empty, which FreeChannel needs to grow it by
// doubling.
MixerAudioBackend::MixerAudioBackend() {
    Mix_QuerySpec(&frequency_, &format_, &deviceChannels_);
    channelOwner_.assign(static_cast<std::size_t>(std::max(Mix_AllocateChannels(-1), 1)), 0);
}

void MixerAudioBackend::Warn(const std::string& line) const {
    if (log_) log_->Warning(line);
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);  // before the chunks the channels play go away
    voices_.clear();
}

std::shared_ptr<const MixerAudioBackend::Converted> MixerAudioBackend::Convert(
    const std::shared_ptr<const AudioClip>& clip) {
    // The cache is keyed by address, so entries of dead clips must go before the lookup; otherwise
    // a new clip at a reused address would get the old one's sound. Voices hold their own
    // reference to the converted bytes.
    std::erase_if(converted_, [](const auto& entry) { return entry.second.first.expired(); });
    if (auto it = converted_.find(clip.get()); it != converted_.end()) return it->second.second;

    auto out = std::make_shared<Converted>();
    out->frameBytes = FormatBytes(format_) * deviceChannels_;
    out->bytesPerSecond = static_cast<double>(frequency_) * out->frameBytes;
    const std::size_t inBytes = clip->samples.size() * sizeof(std::int16_t);
    SDL_AudioCVT cvt;
    const int built =
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels), clip->frequency, format_,
                          static_cast<Uint8>(deviceChannels_), frequency_);
    // A clip that cannot be converted is cached with no bytes, so the warning comes once while the
    // clip lives, and Start plays nothing for it.
    if (built < 0 || clip->channels < 1 || clip->frequency <= 0) {
        Warn("audio: clip " + clip->name + " cannot be converted (" + SDL_GetError() + "), silent");
    } else if (inBytes > 0) {
        // SDL converts in place, so the buffer must have room for the largest intermediate size,
        // not just for the input.
        out->bytes.resize(inBytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(out->bytes.data(), clip->samples.data(), inBytes);
        // A result of 1 means a conversion is needed. With 0 the samples already match the device,
        // and the copy is used as it is.
        if (built == 1) {
            cvt.buf = out->bytes.data();
            cvt.len = static_cast<int>(inBytes);
            SDL_ConvertAudio(&cvt);
            out->bytes.resize(static_cast<std::size_t>(cvt.len_cvt));
        } else {
            out->bytes.resize(inBytes);
        }
        // Drops a partial frame at the end: with frames of 4 bytes, 1002 bytes become 1000. Start
        // relies on bytes that are not empty holding at least one whole frame.
        out->bytes.resize(out->bytes.size() / static_cast<std::size_t>(out->frameBytes) *
                          static_cast<std::size_t>(out->frameBytes));
    }
    converted_[clip.get()] = {clip, out};
    return out;
}

// Returns the lowest channel that is unowned or whose voice has finished, and records the source
// as its owner. Callers store the result in the voice, so table and voice stay in step.
int MixerAudioBackend::FreeChannel(AudioHandle source) {
    for (std::size_t ch = 0; ch < channelOwner_.size(); ++ch) {
        const AudioHandle owner = channelOwner_[ch];
        bool free = owner == 0;
        if (!free && owner != source) {
            // A one-shot voice that has played to its end leaves its channel.
            auto it = voices_.find(owner);
            // A voice waiting to loop may be silent for a moment between its first pass and the
            // next Update. It still needs its channel, so it does not count as finished.
            free = it == voices_.end() || (!it->second.paused && !it->second.loopAfterTail &&
                                           Mix_Playing(static_cast<int>(ch)) == 0);
            // The former owner forgets the channel, so its later volume or pause calls cannot
            // touch the new owner's sound.
            if (free && it != voices_.end()) it->second.channel = -1;
        }
        if (free) {
            channelOwner_[ch] = source;
            return static_cast<int>(ch);
        }
    }
    // With every channel taken, the table and the mixer double together, for example from 16 to
    // 32, and the first new channel, 16, is handed out. Existing voices keep their numbers.
    const int at = static_cast<int>(channelOwner_.size());
    channelOwner_.resize(channelOwner_.size() * 2, 0);
    Mix_AllocateChannels(static_cast<int>(channelOwner_.size()));
    channelOwner_[static_cast<std::size_t>(at)] = source;
    return at;
}

void MixerAudioBackend::ApplyVolume(const Voice& v) const {
    if (v.channel < 0) return;
    // Voice and listener volume multiply: 0.5 and 0.5 give 0.25, which is 32 of the mixer's 128.
    const float loud = v.settings.mute ? 0.0f : v.settings.volume * listener_;
    Mix_Volume(v.channel, static_cast<int>(std::lround(std::clamp(loud, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void MixerAudioBackend::Start(Voice& v, float fromSeconds) {
    // The channel must be silent before the chunks it may be playing are replaced below.
    if (v.channel >= 0) Mix_HaltChannel(v.channel);
    auto& bytes = const_cast<std::vector<Uint8>&>(v.sound->bytes);  // read-only to the mixer
    if (bytes.empty()) return;
    std::size_t offset = 0;
    if (fromSeconds > 0) {
        // Rounds down to a whole frame, since starting inside one would mix up sample bytes and
        // channels. At 44100 Hz in 16-bit stereo, 0.5 seconds is frame 22050, byte 88200. A
        // position past the end is held at the last frame, so the tail is never empty.
        const double frames = std::floor(fromSeconds * v.sound->bytesPerSecond / v.sound->frameBytes);
        offset = std::min(static_cast<std::size_t>(frames) * static_cast<std::size_t>(v.sound->frameBytes),
                          bytes.size() - static_cast<std::size_t>(v.sound->frameBytes));
    }
    v.whole = ChunkView(bytes, 0);
    v.tail.reset();
    v.loopAfterTail = false;
    Mix_Chunk* first = v.whole.get();
    int loops = v.settings.loop ? -1 : 0;
    // The mixer repeats exactly the chunk it was given, so looping the tail would repeat only the
    // tail. It plays once instead, and Update then starts the whole clip.
    if (offset > 0) {
        v.tail = ChunkView(bytes, offset);
        first = v.tail.get();
        v.loopAfterTail = v.settings.loop;
        loops = 0;
    }
    ApplyVolume(v);
    if (Mix_PlayChannel(v.channel, first, loops) < 0)
        Warn(std::string("audio: cannot play (") + Mix_GetError() + ")");
    // Playing a channel starts it unpaused, so a seek on a paused voice has to pause it again.
    if (v.paused) Mix_Pause(v.channel);
}

// A source that already has a voice keeps its channel and is restarted on it, with any pause
// cleared.
void MixerAudioBackend::Play(AudioHandle source, std::shared_ptr<const AudioClip> clip,
                             const VoiceSettings& settings, float fromSeconds) {
    if (!clip) return;
    Voice& v = voices_[source];
    v.sound = Convert(clip);
    v.settings = settings;
    v.paused = false;
    if (v.channel < 0) v.channel = FreeChannel(source);
    Start(v, fromSeconds);
}

void MixerAudioBackend::Pause(AudioHandle source, bool paused) {
    auto it = voices_.find(source);
    if (it == voices_.end()) return;
    // Kept even without a channel, because Start applies it once a later Seek finds one.
    it->second.paused = paused;
    if (it->second.channel < 0) return;
    if (paused)
        Mix_Pause(it->second.channel);
    else
        Mix_Resume(it->second.channel);
}

void MixerAudioBackend::Stop(AudioHandle source) {
    auto it = voices_.find(source);
    if (it == voices_.end()) return;
    if (const int ch = it->second.channel; ch >= 0) {
        Mix_HaltChannel(ch);  // before the chunk it plays goes away
        channelOwner_[static_cast<std::size_t>(ch)] = 0;
    }
    voices_.erase(it);
}

void MixerAudioBackend::Set(AudioHandle source, const VoiceSettings& settings) {
    auto it = voices_.find(source);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    // A mixer channel's loop count is fixed once it plays: a voice that starts looping goes on from
    // the start when this pass ends; one that stops looping is stopped by the engine at its end.
    if (settings.loop && !v.settings.loop && v.channel >= 0) v.loopAfterTail = true;
    // Stored only now, because the loop test above compares the new settings with the old.
    v.settings = settings;
    ApplyVolume(v);
}

// Also revives a one-shot that has ended, taking a new channel if its old one was handed to
// another source.
void MixerAudioBackend::Seek(AudioHandle source, float seconds) {
    auto it = voices_.find(source);
    if (it == voices_.end()) return;
    if (it->second.channel < 0) it->second.channel = FreeChannel(source);
    Start(it->second, seconds);
}

void MixerAudioBackend::SetListenerVolume(float volume) {
    listener_ = std::clamp(volume, 0.0f, 1.0f);
    for (const auto& [handle, v] : voices_) ApplyVolume(v);
}

void MixerAudioBackend::Update() {
    for (auto& [handle, v] : voices_) {
        if (!v.loopAfterTail || v.channel < 0 || v.paused || Mix_Playing(v.channel) != 0) continue;
        // Cleared first, so the endless loop is started once and later frames leave the voice
        // alone.
        v.loopAfterTail = false;
        ApplyVolume(v);
        Mix_PlayChannel(v.channel, v.whole.get(), -1);
    }
}

// A one-shot that has ended still reports its channel until FreeChannel gives that away or Stop
// removes the voice.
int MixerAudioBackend::ChannelOf(AudioHandle source) const {
    auto it = voices_.find(source);
    return it == voices_.end() ? -1 : it->second.channel;
}

int MixerAudioBackend::ChannelVolume(AudioHandle source) const {
    const int ch = ChannelOf(source);
    // A volume of -1 asks the mixer for the current value without changing it.
    return ch < 0 ? -1 : Mix_Volume(ch, -1);
}

}  // namespace vm
