/*
 * Loads and caches clips and moves the sounding sources on once a frame. A source's Play enters
 * itself through Track; the end-of-frame Step then brings the listener volume up to date, steps
 * each tracked source and drops those that have stopped or been destroyed. Sources and this
 * service share the `tracked_` flag, which must match membership of `sounding_`.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/content/Content.h"
#include "platform/content/ReadFile.h"
#include "platform/core/Engine.h"

namespace vm {

namespace {

// Six minutes of CD-quality stereo, far longer than any clip the game plays; a larger file is
// refused rather than held in memory.
constexpr std::size_t kMaxClipBytes = std::size_t{64} << 20;

}  // namespace

Audio::Audio(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : engine_(engine), backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {
    engine_.AddSystem(FramePhase::EndOfFrame, SystemOrder::kAudio, "audio", [this](Engine&) { Step(); });
}

Audio::~Audio() = default;

std::shared_ptr<const AudioClip> Audio::LoadClip(const std::string& path) {
    // A stored null is a hit too, so a path that failed once is neither read nor logged again.
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    std::shared_ptr<const AudioClip> clip;
    const auto file = engine_.content().ResourceFile(path, ".wav");
    const FileBytes read = ReadFile(file, kMaxClipBytes);
    if (read.missing()) {
        engine_.log().Warning("audio clip " + path + " not found, nothing plays");
    } else if (!read) {
        engine_.log().Warning("audio clip " + path + ": " + read.error + ", nothing plays");
    } else {
        std::string why;
        if (auto decoded = AudioClip::FromWav(read.data(), path, &why))
            clip = std::make_shared<const AudioClip>(std::move(*decoded));
        else
            engine_.log().Warning("audio clip " + path + " unreadable (" + why + "), nothing plays");
    }
    clips_.emplace(path, clip);
    return clip;
}

void Audio::Track(AudioSource& source) {
    // A second entry would step the source twice a frame and run its position at double speed.
    if (source.tracked_) return;
    source.tracked_ = true;
    sounding_.emplace_back(&source);
}

void Audio::SyncListener() {
    const float v = ClampVolume(listenerVolume);
    // Compares clamped values, so a change from 1.5 to 2 sends nothing.
    if (v == sentListener_) return;
    sentListener_ = v;
    backend_->SetListenerVolume(v);
}

void Audio::Step() {
    SyncListener();
    const float dt = engine_.time().unscaledDeltaTime;
    const std::uint64_t frame = engine_.time().frameCount;
    std::erase_if(sounding_, [&](const Ref<AudioSource>& ref) {
        AudioSource* s = ref.get();
        if (!s) return true;  // destroyed: its OnDisable stopped the voice
        s->Step(dt, frame);
        // Paused sources stay in the list. One that was stopped and played again within the frame
        // is Playing here and keeps its single entry.
        if (s->state_ != AudioSource::State::Stopped) return false;
        // Cleared together with the removal, or the next Play would find the flag set and never be
        // stepped.
        s->tracked_ = false;
        return true;
    });
}

}  // namespace vm
