/*
 * Decodes a WAV file held in memory into a clip. FromWav checks the header, walks the chunks to
 * pick up the format and the position of the samples, and copies the samples only once both are
 * known and agree. Each failure leaves through Refuse, so no partly filled clip gets out.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstring>

namespace vm {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxFrequency = 384000;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift; a top byte of 0x80 or more shifted as an int would reach
// the sign bit.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool Tag(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

std::optional<AudioClip> Refuse(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

std::optional<AudioClip> AudioClip::FromWav(std::span<const std::uint8_t> bytes, std::string name,
                                            std::string* error) {
    if (bytes.size() < 12 || !Tag(bytes.data(), "RIFF") || !Tag(bytes.data() + 8, "WAVE"))
        return Refuse(error, "not a RIFF/WAVE file");
    // The RIFF size may exceed what is there (a cut-off copy); chunks are checked one by one below.
    const std::size_t end = std::min<std::size_t>(bytes.size(), std::size_t{8} + U32(bytes.data() + 4));

    bool haveFormat = false;
    std::uint16_t channels = 0;
    std::uint32_t frequency = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    // Needs a full 8-byte chunk header, so a shorter tail is ignored. A RIFF size that puts `end`
    // before 12 skips the loop and ends in the missing format error.
    for (std::size_t at = 12; at + 8 <= end;) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::size_t size = U32(chunk + 4);
        // The loop condition guarantees at + 8 <= end, so the subtraction cannot wrap, whereas
        // adding a huge `size` to `at` could where size_t has 32 bits.
        if (size > end - at - 8) return Refuse(error, "a chunk runs past the end of the file");
        const std::uint8_t* body = chunk + 8;
        if (Tag(chunk, "fmt ")) {
            if (size < 16) return Refuse(error, "format chunk too short");
            std::uint16_t format = U16(body);
            if (format == kFormatExtensible) {
                // The sub-format GUID starts with the plain format code.
                if (size < 40) return Refuse(error, "extensible format chunk too short");
                // The GUID follows the 16 basic bytes, a 2-byte extension size, 2 bytes of valid
                // bits and a 4-byte channel mask: 16 + 2 + 2 + 4 = 24.
                format = U16(body + 24);
            }
            if (format != kFormatPcm) return Refuse(error, "not PCM");
            channels = U16(body + 2);
            frequency = U32(body + 4);
            const std::uint16_t blockAlign = U16(body + 12);
            const std::uint16_t bits = U16(body + 14);
            if (channels != 1 && channels != 2) return Refuse(error, "only mono and stereo are supported");
            if (bits != 16) return Refuse(error, "only 16-bit samples are supported");
            if (frequency == 0 || frequency > kMaxFrequency) return Refuse(error, "sample rate out of range");
            if (blockAlign != channels * 2) return Refuse(error, "block size does not match the channels");
            haveFormat = true;
        } else if (Tag(chunk, "data")) {
            // Only remembered here, because the format chunk may come later. If there are several
            // data chunks, the last one wins.
            data = body;
            dataSize = size;
        }
        // A 5-byte body advances by 8 + 5 + 1 = 14. If the final pad byte is absent, `at` lands
        // one past `end` and the loop simply finishes.
        at += 8 + size + (size & 1);  // chunks are padded to an even size
    }
    if (!haveFormat) return Refuse(error, "no format chunk");
    if (!data) return Refuse(error, "no data chunk");
    const std::size_t frameBytes = std::size_t{channels} * 2;
    // A stereo frame is 4 bytes, so 10 bytes of data are refused. An empty data chunk passes and
    // gives a clip of length 0.
    if (dataSize % frameBytes != 0) return Refuse(error, "sample data ends inside a sample");

    AudioClip clip;
    clip.name = std::move(name);
    clip.channels = channels;
    clip.frequency = static_cast<int>(frequency);
    clip.samples.resize(dataSize / 2);
    // Builds each sample from its two bytes, so the result does not depend on the host's byte
    // order or on alignment: FF FF reads as 65535 and becomes -1.
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = static_cast<std::int16_t>(U16(data + 2 * i));
    return clip;
}

}  // namespace vm
