// A sound clip: interleaved 16-bit PCM samples at a sample rate, decoded from a WAV file of the
// content. Immutable once shared, so backends may keep it while they mix.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vm {

struct AudioClip {
    std::string name;                   ///< the resource path it was loaded from ("Sounds/Button")
    int channels = 1;                   ///< 1 mono, 2 stereo
    int frequency = 0;                  ///< samples per second and channel
    std::vector<std::int16_t> samples;  ///< interleaved, channels * sampleFrames() values

    std::size_t sampleFrames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    /// Seconds of sound; 0 for an empty clip.
    float length() const {
        return frequency > 0 ? static_cast<float>(static_cast<double>(sampleFrames()) / frequency) : 0.0f;
    }

    /// Decodes a RIFF/WAVE file of mono or stereo 16-bit PCM. nullopt (with the reason in `error`
    /// when given) for anything else: another format, a cut-off file, sizes that point outside it.
    static std::optional<AudioClip> FromWav(std::span<const std::uint8_t> bytes, std::string name,
                                            std::string* error = nullptr);
};

}  // namespace vm
