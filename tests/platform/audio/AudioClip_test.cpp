// Decoding WAV files into clips: the layouts real files have, and the malformed ones content may
// hold (other formats, cut-off copies, sizes that point outside the file), which are refused.
#include "platform/audio/AudioClip.h"

#include "tests/platform/audio/WavFile.h"

#include <gtest/gtest.h>

#include <span>

namespace vm {
namespace {

using test::FormatBody;
using test::Riff;
using test::SampleBody;
using test::Tone;
using test::WavChunk;

// Gives the decoder a view of the string's bytes, so the string has to outlive the call. An empty
// result means refused; pass why to get the reason, or leave it null where only the refusal
// matters.
std::optional<AudioClip> Decode(const std::string& bytes, std::string* why = nullptr) {
    return AudioClip::FromWav(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                              "Sounds/Test", why);
}

// Appends the extension to a plain format body tagged 0xFFFE. The real sample format then sits in
// subFormat, where 1 is PCM and 3 is float, so the decoder has to look past the tag.
std::string ExtensibleFormat(int channels, int rate, int subFormat) {
    std::string s = FormatBody(channels, rate, 16, 0xFFFE);
    // Counts what follows this field: 2 for the valid bits, 4 for the mask and 16 for the GUID,
    // whose first 2 bytes are subFormat.
    test::PutU16(s, 22);                     // extra bytes
    test::PutU16(s, 16);                     // valid bits
    test::PutU32(s, channels == 1 ? 4 : 3);  // speaker mask
    test::PutU16(s, static_cast<std::uint32_t>(subFormat));
    // The length is given because the literal contains zero bytes; without it the string would end
    // at the first one and be empty.
    s += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);  // rest of the GUID
    return s;
}

TEST(AudioClip, DecodesTheLayoutsOfRealFiles) {
    // Both ends of the 16-bit range and values next to zero, so that a mistake in sign or byte
    // order changes the result. The six samples are 6 mono frames or 3 stereo ones.
    const std::vector<std::int16_t> extremes{0, 1, -1, 32767, -32768, 1234};
    struct Case {
        const char* what;
        std::string file;
        int channels;
        int frequency;
        std::size_t frames;
        std::vector<std::int16_t> head;  // first samples, interleaved
    };
    // INFOabc is 7 bytes long, and RIFF chunks start at even offsets, so the reader must step over
    // a padding byte to find the data. With the data first, it cannot be interpreted until the
    // format has been found. An empty data chunk is a valid clip of length 0, not a refusal.
    const Case cases[] = {
        {"mono", Riff({{"fmt ", FormatBody(1, 22050)}, {"data", SampleBody(extremes)}}), 1, 22050, 6,
         extremes},
        {"stereo", Riff({{"fmt ", FormatBody(2, 44100)}, {"data", SampleBody(extremes)}}), 2, 44100, 3,
         extremes},
        {"metadata chunk of odd size before the data",
         Riff({{"fmt ", FormatBody(1, 8000)}, {"LIST", "INFOabc"}, {"data", SampleBody(extremes)}}), 1, 8000,
         6, extremes},
        {"data before format", Riff({{"data", SampleBody(extremes)}, {"fmt ", FormatBody(1, 8000)}}), 1, 8000,
         6, extremes},
        {"extensible PCM",
         Riff({{"fmt ", ExtensibleFormat(2, 48000, 1)}, {"data", SampleBody(Tone(2, 480))}}),
         2,
         48000,
         480,
         {Tone(2, 1)}},
        {"trailing bytes after the RIFF",
         Riff({{"fmt ", FormatBody(1, 8000)}, {"data", SampleBody(extremes)}}) + "junk", 1, 8000, 6,
         extremes},
        {"no samples", Riff({{"fmt ", FormatBody(1, 8000)}, {"data", ""}}), 1, 8000, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        const auto clip = Decode(c.file, &why);
        ASSERT_TRUE(clip) << why;
        EXPECT_EQ(clip->name, "Sounds/Test");
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->frequency, c.frequency);
        EXPECT_EQ(clip->sampleFrames(), c.frames);
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.frames) / static_cast<float>(c.frequency));
        // The head may cover just the first frame, as in the extensible row. The size is checked
        // first because std::equal reads as many samples as the head has.
        ASSERT_GE(clip->samples.size(), c.head.size());
        EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), clip->samples.begin()));
    }
}

TEST(AudioClip, RefusesFilesItCannotPlayAndSaysWhy) {
    // Good 16-bit mono data, so that a row such as the sample rate of 0 is refused for its format
    // and not for its samples.
    const std::string samples = SampleBody(Tone(1, 100));
    struct Case {
        const char* what;
        std::string file;
    };
    // Mono 16-bit needs blocks of 2 bytes, so a block size of 4 contradicts the other fields. Six
    // bytes of stereo are one and a half frames. The huge sizes test the bounds check itself: in
    // 32 bits, 0xFFFFFFF0 added to a data offset of 44 wraps to 28, which looks as if it lay
    // inside the file.
    const Case cases[] = {
        {"empty", ""},
        {"text", "hello, this is not a sound at all"},
        {"big-endian RIFX", "RIFX" + Riff({{"fmt ", FormatBody(1, 8000)}, {"data", samples}}).substr(4)},
        {"another RIFF form", Riff({{"fmt ", FormatBody(1, 8000)}, {"data", samples}}, "AVI ")},
        {"8-bit samples", Riff({{"fmt ", FormatBody(1, 8000, 8)}, {"data", samples}})},
        {"24-bit samples", Riff({{"fmt ", FormatBody(1, 8000, 24)}, {"data", samples}})},
        {"float samples", Riff({{"fmt ", FormatBody(1, 8000, 32, 3)}, {"data", samples}})},
        {"compressed", Riff({{"fmt ", FormatBody(1, 8000, 16, 2)}, {"data", samples}})},
        {"extensible float", Riff({{"fmt ", ExtensibleFormat(1, 8000, 3)}, {"data", samples}})},
        {"six channels", Riff({{"fmt ", FormatBody(6, 8000)}, {"data", samples}})},
        {"no channels", Riff({{"fmt ", FormatBody(0, 8000)}, {"data", samples}})},
        {"sample rate 0", Riff({{"fmt ", FormatBody(1, 0)}, {"data", samples}})},
        {"absurd sample rate", Riff({{"fmt ", FormatBody(1, 100000000)}, {"data", samples}})},
        {"block size of another layout", Riff({{"fmt ", FormatBody(1, 8000, 16, 1, 4)}, {"data", samples}})},
        {"format chunk too short", Riff({{"fmt ", FormatBody(1, 8000).substr(0, 12)}, {"data", samples}})},
        {"no format chunk", Riff({{"data", samples}})},
        {"no data chunk", Riff({{"fmt ", FormatBody(1, 8000)}})},
        {"data ends inside a stereo frame",
         Riff({{"fmt ", FormatBody(2, 8000)}, {"data", samples.substr(0, 6)}})},
        {"data size larger than the file",
         Riff({{"fmt ", FormatBody(1, 8000)}, WavChunk{"data", samples, 1'000'000}})},
        {"data size near 4 GiB",
         Riff({{"fmt ", FormatBody(1, 8000)}, WavChunk{"data", samples, 0xFFFFFFF0}})},
        {"format size past the end",
         Riff({WavChunk{"fmt ", FormatBody(1, 8000), 0xFFFFFFFF}, {"data", samples}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(Decode(c.file, &why));
        // A reason must be given, but its wording is left open.
        EXPECT_FALSE(why.empty());
    }
}

TEST(AudioClip, RefusesEveryCutOffCopyOfAGoodFile) {
    const std::string good =
        Riff({{"fmt ", FormatBody(2, 8000)}, {"LIST", "INFO"}, {"data", SampleBody(Tone(2, 50))}});
    // Proves the whole file is good, so the refusals below come from the cut alone.
    ASSERT_TRUE(Decode(good));
    // Covers cuts inside the headers, between chunks and within the samples, down to a single
    // missing byte. A shortened clip must not be accepted as a shorter sound.
    for (std::size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(Decode(good.substr(0, n)));
    }
}

}  // namespace
}  // namespace vm
