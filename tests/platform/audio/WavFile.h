// Test helper: WAV files assembled chunk by chunk, so tests can write good clips of a known length
// and bad ones that differ from a good one in exactly one place.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace vm::test {

inline void PutU16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void PutU32(std::string& s, std::uint32_t v) {
    PutU16(s, v & 0xFFFF);
    PutU16(s, v >> 16);
}

struct WavChunk {
    std::string tag;
    std::string body;
    std::int64_t sizeField = -1;  ///< the size written in the header; -1: the body's size
};

/// The body of a "fmt " chunk.
inline std::string FormatBody(int channels, int rate, int bits = 16, int format = 1, int blockAlign = -1) {
    std::string s;
    const int align = blockAlign >= 0 ? blockAlign : channels * bits / 8;
    PutU16(s, static_cast<std::uint32_t>(format));
    PutU16(s, static_cast<std::uint32_t>(channels));
    PutU32(s, static_cast<std::uint32_t>(rate));
    PutU32(s, static_cast<std::uint32_t>(rate * align));
    PutU16(s, static_cast<std::uint32_t>(align));
    PutU16(s, static_cast<std::uint32_t>(bits));
    return s;
}

/// Little-endian 16-bit samples.
inline std::string SampleBody(const std::vector<std::int16_t>& samples) {
    std::string s;
    for (std::int16_t v : samples) PutU16(s, static_cast<std::uint16_t>(v));
    return s;
}

/// `frames` frames of a quiet tone (so a clip is never all zeros).
inline std::vector<std::int16_t> Tone(int channels, int frames) {
    std::vector<std::int16_t> out;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out.push_back(static_cast<std::int16_t>(std::lround(3000 * std::sin(i * 0.1 + c))));
    return out;
}

/// A RIFF/WAVE file of `chunks`, each padded to an even size.
inline std::string Riff(const std::vector<WavChunk>& chunks, const char* form = "WAVE") {
    std::string body = form;
    for (const WavChunk& c : chunks) {
        body += c.tag;
        PutU32(body, static_cast<std::uint32_t>(c.sizeField >= 0 ? c.sizeField
                                                                 : static_cast<std::int64_t>(c.body.size())));
        body += c.body;
        if (c.body.size() % 2) body += '\0';
    }
    std::string file = "RIFF";
    PutU32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

/// A plain PCM WAV file of `seconds` of sound.
inline std::string Wav(double seconds, int rate = 8000, int channels = 1) {
    const int frames = static_cast<int>(std::lround(seconds * rate));
    return Riff({{"fmt ", FormatBody(channels, rate)}, {"data", SampleBody(Tone(channels, frames))}});
}

}  // namespace vm::test
