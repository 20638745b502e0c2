// Pictures decoded from encoded image data, refused data, and pictures known only by path.
#include "platform/content/Picture.h"

#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace vm {
namespace {

std::vector<std::uint8_t> EncodePng(int width, int height, int channels,
                                    const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t> png;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    const int stride = width * channels;
    EXPECT_NE(stbi_write_png_to_func(append, &png, width, height, channels, pixels.data(), stride), 0);
    return png;
}

// 3 x 2 pixels, every channel of every pixel different, alpha included.
std::vector<std::uint8_t> DistinctPixels() {
    std::vector<std::uint8_t> rgba(3 * 2 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(10 * i + 5);
    return rgba;
}

TEST(Picture, DecodesAPngIntoAWholeTexturePicture) {
    const std::vector<std::uint8_t> rgba = DistinctPixels();
    std::string error;
    const auto picture = Picture::FromEncodedImage(EncodePng(3, 2, 4, rgba), "Pictures/icon", &error);
    ASSERT_TRUE(picture.has_value()) << error;
    ASSERT_TRUE(picture->texture);
    EXPECT_EQ(picture->texture->width, 3);
    EXPECT_EQ(picture->texture->height, 2);
    EXPECT_EQ(picture->texture->pixels, rgba);  // rows top to bottom, as written
    EXPECT_EQ(picture->texture->name, "Pictures/icon");
    EXPECT_EQ(picture->name, "Pictures/icon");
    EXPECT_EQ(picture->rect, (Picture::Rect{0, 0, 3, 2}));
    EXPECT_EQ(picture->pivot, glm::vec2(0.5f, 0.5f));
    EXPECT_TRUE(picture->loaded());
    EXPECT_TRUE(static_cast<bool>(*picture));
}

TEST(Picture, ImagesWithoutAlphaBecomeOpaqueRgba) {
    const std::vector<std::uint8_t> rgb = {1, 2, 3, 4, 5, 6};
    const auto picture = Picture::FromEncodedImage(EncodePng(2, 1, 3, rgb), "rgb");
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->texture->pixels, (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST(Picture, DataThatIsNoUsableImageIsRefused) {
    const std::vector<std::uint8_t> png = EncodePng(3, 2, 4, DistinctPixels());
    const std::vector<std::uint8_t> wide =
        EncodePng(Picture::kMaxSide + 1, 1, 1, std::vector<std::uint8_t>(Picture::kMaxSide + 1, 7));
    const std::string text = "not a picture at all, just text";
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", {text.begin(), text.end()}},
        {"png signature only", {png.begin(), png.begin() + 8}},
        {"truncated png", {png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)}},
        {"wider than the limit", wide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(Picture::FromEncodedImage(c.bytes, "x", &error), std::nullopt);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(Picture::FromEncodedImage(
        EncodePng(Picture::kMaxSide, 1, 1, std::vector<std::uint8_t>(Picture::kMaxSide, 7)), "at the limit"));
}

// ---------------------------------------------------------------------------------------------
// Hostile data: small inputs that name huge pictures, formats the native side never sends, and
// compressed data that inflates far past what its header promises.

/// Deflate output written bit by bit, least significant bit first as the format packs it.
class BitWriter {
public:
    void Put(std::uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i) PutBit((value >> i) & 1u);
    }
    /// A Huffman code goes in from its most significant bit.
    void Code(std::uint32_t code, int bits) {
        for (int i = bits - 1; i >= 0; --i) PutBit((code >> i) & 1u);
    }
    std::vector<std::uint8_t> Take() {
        if (count_) bytes_.push_back(static_cast<std::uint8_t>(acc_));
        acc_ = count_ = 0;
        return std::move(bytes_);
    }

private:
    void PutBit(std::uint32_t bit) {
        acc_ |= bit << count_;
        if (++count_ == 8) {
            bytes_.push_back(static_cast<std::uint8_t>(acc_));
            acc_ = count_ = 0;
        }
    }
    std::vector<std::uint8_t> bytes_;
    std::uint32_t acc_ = 0;
    int count_ = 0;
};

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

/// A zlib stream of `n` zero bytes in one block of fixed codes: a literal zero, then copies of
/// 258 bytes from one back, 13 bits each, so 64 MiB fit in about 420 KB.
std::vector<std::uint8_t> ZlibZeros(std::size_t n) {
    BitWriter bits;
    bits.Put(1, 1);  // the last block
    bits.Put(1, 2);  // fixed codes
    std::size_t left = n;
    if (left > 0) {
        bits.Code(0x30, 8);  // literal 0
        --left;
    }
    for (; left >= 258; left -= 258) {
        bits.Code(0xc5, 8);  // length 258
        bits.Code(0, 5);     // distance 1
    }
    for (; left > 0; --left) bits.Code(0x30, 8);
    bits.Code(0, 7);  // end of block
    std::vector<std::uint8_t> out = {0x78, 0x01};
    const std::vector<std::uint8_t> block = bits.Take();
    out.insert(out.end(), block.begin(), block.end());
    PutBigEndian(out, static_cast<std::uint32_t>((n % 65521) << 16 | 1));  // Adler-32 of zeros
    return out;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutChunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
    PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBigEndian(png, Crc32(png.data() + start, png.size() - start));
}

/// A PNG of the given header whose image data is `zlib`.
std::vector<std::uint8_t> Png(std::uint32_t width, std::uint32_t height, std::uint8_t depth,
                              std::uint8_t colour, const std::vector<std::uint8_t>& zlib,
                              bool interlaced = false) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    header.insert(header.end(), {depth, colour, 0, 0, static_cast<std::uint8_t>(interlaced ? 1 : 0)});
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", {});
    return png;
}

/// The filtered image data of an all-black picture: one filter byte and the pixels of every row,
/// of each of Adam7's seven passes when interlaced.
std::size_t RawSize(std::size_t width, std::size_t height, std::size_t bytesPerPixel, bool interlaced) {
    if (!interlaced) return height * (1 + width * bytesPerPixel);
    const std::size_t passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::size_t size = 0;
    for (const auto& p : passes) {
        const std::size_t w = width > p[0] ? (width - p[0] + p[2] - 1) / p[2] : 0;
        const std::size_t h = height > p[1] ? (height - p[1] + p[3] - 1) / p[3] : 0;
        if (w && h) size += h * (1 + w * bytesPerPixel);
    }
    return size;
}

std::vector<std::uint8_t> BlackPng(std::uint32_t width, std::uint32_t height, std::uint8_t depth,
                                   std::uint8_t colour, std::size_t bytesPerPixel, bool interlaced = false) {
    return Png(width, height, depth, colour, ZlibZeros(RawSize(width, height, bytesPerPixel, interlaced)),
               interlaced);
}

/// The bytes of a string literal, NULs included, without its terminator.
template <std::size_t N>
std::vector<std::uint8_t> Bytes(const char (&text)[N]) {
    return {text, text + N - 1};
}

std::vector<std::uint8_t> PsdHeader() {
    // Signature, version 1, six reserved bytes, 4 channels, 8192 x 8192, 8 bits, RGB, then empty
    // colour, resource and layer sections and raw data: 38 bytes that once took 542 MB.
    std::vector<std::uint8_t> psd = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 4};
    PutBigEndian(psd, 8192);
    PutBigEndian(psd, 8192);
    psd.insert(psd.end(), {0, 8, 0, 3});
    for (int section = 0; section < 3; ++section) PutBigEndian(psd, 0);
    psd.insert(psd.end(), {0, 0});
    return psd;
}

std::vector<std::uint8_t> JpegFrameHeader(std::uint16_t width, std::uint16_t height) {
    std::vector<std::uint8_t> jpeg = {0xff, 0xd8, 0xff, 0xc0, 0, 17, 8};
    for (std::uint16_t v : {height, width})
        jpeg.insert(jpeg.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
    jpeg.insert(jpeg.end(), {3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0});
    jpeg.insert(jpeg.end(), {0xff, 0xd9});
    jpeg.resize(64, 0);
    return jpeg;
}

std::vector<std::uint8_t> Jpeg(int width, int height) {
    std::vector<std::uint8_t> jpeg;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    const std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width * height * 3), 128);
    EXPECT_NE(stbi_write_jpg_to_func(append, &jpeg, width, height, 3, rgb.data(), 90), 0);
    return jpeg;
}

/// A good JPEG with a Huffman table of 300 codes placed before its own tables: the decoder wrote
/// such a table past its arrays.
std::vector<std::uint8_t> JpegWithAnOversizedHuffmanTable() {
    std::vector<std::uint8_t> jpeg = Jpeg(16, 8);
    std::vector<std::uint8_t> table = {0xff, 0xc4, 0x01, 0x3f, 0x00};  // 2 + 1 + 16 + 300 bytes, DC table 0
    table.insert(table.end(), 14, 0);
    table.insert(table.end(), {45, 255});
    table.insert(table.end(), 300, 0);
    jpeg.insert(jpeg.begin() + 2, table.begin(), table.end());
    return jpeg;
}

TEST(Picture, HostileDataIsRefusedBeforeItIsDecoded) {
    const std::vector<std::uint8_t> png = EncodePng(3, 2, 4, DistinctPixels());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    const Case cases[] = {
        // Formats the native side never sends: their decoders are not in the program.
        {"16-bit PNM header without pixels", Bytes("P6\n8192 8192\n265\n"), "neither a PNG nor a JPEG"},
        {"17-byte PNM naming 8192 x 8192", Bytes("P5\n8192 8192\n255\n"), "neither a PNG nor a JPEG"},
        {"64 x 64 16-bit PNM without data", Bytes("P6\n64 64\n65535\n"), "neither a PNG nor a JPEG"},
        {"38-byte PSD naming 8192 x 8192", PsdHeader(), "neither a PNG nor a JPEG"},
        {"51-byte Radiance HDR", Bytes("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 8192 +X 8192\n"),
         "neither a PNG nor a JPEG"},
        {"GIF", Bytes("GIF89a\x01\x00\x01\x00\x00\x00\x00;"), "neither a PNG nor a JPEG"},
        {"BMP", Bytes("BM\x3e\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\0\x20\0\0\0\x20\0\0\1\0\x18\0"),
         "neither a PNG nor a JPEG"},
        // Too short to hold a picture at all.
        {"PNG signature and header only", {png.begin(), png.begin() + 33}, "too short"},
        {"JPEG start marker only", {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F'}, "too short"},
        // Headers that name more pixels than a picture may have.
        {"PNG naming 8192 x 8192", Png(8192, 8192, 16, 6, ZlibZeros(64)), "exceeds"},
        {"PNG of 4096 x 1025 pixels", BlackPng(4096, 1025, 8, 0, 1), "exceeds"},
        {"JPEG naming 8192 x 8192", JpegFrameHeader(8192, 8192), "exceeds"},
        {"JPEG with a Huffman table of 300 codes", JpegWithAnOversizedHuffmanTable(), "Huffman table"},
        // One pixel whose data inflates to 64 MiB.
        {"PNG whose data inflates far past its size", Png(1, 1, 8, 0, ZlibZeros(std::size_t{64} << 20)),
         "outofmem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(Picture::FromEncodedImage(c.bytes, "x", &error), std::nullopt);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

/// A one-component 8 x 8 JPEG: the tables `dht` defines (each a table byte, then one code of
/// length 1), a frame of kind `sof` and one scan whose component names `scanTables`.
std::vector<std::uint8_t> JpegWithTables(std::vector<std::uint8_t> dht, std::uint8_t sof,
                                         std::uint8_t scanTables, std::uint8_t spectralStart = 0,
                                         std::uint8_t spectralEnd = 63) {
    std::vector<std::uint8_t> out = {0xff, 0xd8};
    out.insert(out.end(), {0xff, 0xdb, 0x00, 0x43, 0x00});  // quantization table 0, all ones
    out.insert(out.end(), 64, 1);
    for (const std::uint8_t table : dht) {
        out.insert(out.end(), {0xff, 0xc4, 0x00, 0x14, table, 1});
        out.insert(out.end(), 15, 0);
        out.push_back(0);  // the one symbol
    }
    out.insert(out.end(), {0xff, sof, 0x00, 0x0b, 8, 0, 8, 0, 8, 1, 1, 0x11, 0});
    out.insert(out.end(), {0xff, 0xda, 0x00, 0x08, 1, 1, scanTables, spectralStart, spectralEnd, 0});
    out.insert(out.end(), 16, 0x00);  // entropy-coded data
    out.insert(out.end(), {0xff, 0xd9});
    return out;
}

// A scan that names a Huffman table no segment defined was decoded with whatever the decoder's
// memory held as the table, and could index far outside it: such a picture is refused before.
TEST(Picture, AJpegScanThatUsesAnUndefinedHuffmanTableIsRefused) {
    constexpr std::uint8_t kBaseline = 0xc0;
    constexpr std::uint8_t kProgressive = 0xc2;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool refused;
    };
    const Case cases[] = {
        {"baseline, no AC table", JpegWithTables({0x00}, kBaseline, 0x00), true},
        {"baseline, no DC table", JpegWithTables({0x10}, kBaseline, 0x00), true},
        {"baseline, tables 1 named, 0 defined", JpegWithTables({0x00, 0x10}, kBaseline, 0x11), true},
        {"baseline, both defined", JpegWithTables({0x00, 0x10}, kBaseline, 0x00), false},
        {"progressive DC scan without AC tables", JpegWithTables({0x00}, kProgressive, 0x00, 0, 0), false},
        {"progressive AC scan without an AC table", JpegWithTables({0x00}, kProgressive, 0x00, 1, 63), true},
        {"progressive AC scan without a DC table", JpegWithTables({0x10}, kProgressive, 0x00, 1, 63), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto picture = Picture::FromEncodedImage(c.bytes, "p", &error);
        const bool undefined = error.find("never defined") != std::string::npos;
        EXPECT_EQ(undefined, c.refused) << error;
        if (c.refused) {
            EXPECT_FALSE(picture.has_value());
        }
    }
}

// Empty image-data chunks hold nothing of the picture; one that comes first once had the decoder
// copy into a buffer it had not made yet. Wherever they are, the picture is the same.
TEST(Picture, EmptyImageDataChunksAreSkipped) {
    const std::vector<std::uint8_t> rgba = DistinctPixels();
    const std::vector<std::uint8_t> png = EncodePng(3, 2, 4, rgba);
    const std::vector<std::uint8_t> empty = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xaf, 0x06, 0x1e};
    constexpr std::ptrdiff_t kAfterHeader = 8 + 25;  // the signature and IHDR
    std::vector<std::uint8_t> first = png;
    first.insert(first.begin() + kAfterHeader, empty.begin(), empty.end());
    first.insert(first.begin() + kAfterHeader, empty.begin(), empty.end());
    std::vector<std::uint8_t> around = first;
    const auto end = std::search(around.end() - 12, around.end(), std::begin("IEND"), std::end("IEND") - 1);
    around.insert(end - 4, empty.begin(), empty.end());
    for (const auto& [name, bytes] :
         {std::pair{"two empty chunks first", first}, std::pair{"and one last", around}}) {
        SCOPED_TRACE(name);
        std::string error;
        const auto picture = Picture::FromEncodedImage(bytes, "p", &error);
        ASSERT_TRUE(picture.has_value()) << error;
        EXPECT_EQ(picture->texture->pixels, rgba);
    }
    // Only empty image data: no picture, and no crash.
    std::vector<std::uint8_t> none(png.begin(), png.begin() + kAfterHeader);
    none.insert(none.end(), empty.begin(), empty.end());
    none.insert(none.end(), png.end() - 12, png.end());  // IEND
    std::string error;
    EXPECT_FALSE(Picture::FromEncodedImage(none, "p", &error).has_value());
}

TEST(Picture, PicturesUpToTheLimitsDecode) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int width;
        int height;
    };
    const Case cases[] = {
        {"JPEG", Jpeg(16, 8), 16, 8},
        {"2048 x 2048 RGBA", BlackPng(2048, 2048, 8, 6, 4), 2048, 2048},
        // The most a picture's decoding takes: interlaced, 16 bits a channel, converted to 8.
        {"2048 x 2048 interlaced RGBA of 16-bit channels", BlackPng(2048, 2048, 16, 6, 8, true), 2048, 2048},
        {"4096 x 1024 grey", BlackPng(4096, 1024, 8, 0, 1), 4096, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto picture = Picture::FromEncodedImage(c.bytes, "x", &error);
        ASSERT_TRUE(picture) << error;
        EXPECT_EQ(picture->texture->width, c.width);
        EXPECT_EQ(picture->texture->height, c.height);
        EXPECT_EQ(picture->texture->pixels.size(), static_cast<std::size_t>(c.width) * c.height * 4);
    }
}

TEST(Picture, NamedPictureIsPresentButNotLoaded) {
    const Picture named = Picture::Named("Pictures/skin1");
    EXPECT_TRUE(static_cast<bool>(named));
    EXPECT_FALSE(named.loaded());
    EXPECT_EQ(named.name, "Pictures/skin1");
    EXPECT_FALSE(static_cast<bool>(Picture()));
    EXPECT_FALSE(static_cast<bool>(Picture::Named("")));
}

}  // namespace
}  // namespace vm
