// Picture construction: whole-texture pictures, decoding of encoded images, pictures by path.
#include "platform/content/Picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace {

// What the decoder may still allocate while it decodes one picture. Every allocation counts,
// frees give nothing back: a compressed stream that inflates far past what its header promised
// (a "zip bomb" in a PNG) runs out of budget instead of out of memory.
thread_local std::size_t tDecodeBudget = 0;

// Memory comes zeroed: the decoder does not clear what it allocates, and a JPEG whose scan names
// a Huffman table it never defined was decoded with whatever the heap held there as the table,
// indexing far outside it. A zeroed table decodes every code as an empty one.
void* BudgetMalloc(std::size_t size) {
    if (size > tDecodeBudget) return nullptr;
    tDecodeBudget -= size;
    return std::calloc(1, size);
}

void* BudgetRealloc(void* p, std::size_t oldSize, std::size_t newSize) {
    const std::size_t growth = newSize > oldSize ? newSize - oldSize : 0;
    if (growth > tDecodeBudget) return nullptr;
    tDecodeBudget -= growth;
    void* grown = std::realloc(p, newSize);
    if (grown && growth > 0) std::memset(static_cast<char*>(grown) + oldSize, 0, growth);
    return grown;
}

}  // namespace

// The library is compiled here with only the two formats the native side sends: the decoders of
// every other format it knows (PNM, PSD, HDR, GIF ...) are not in the program, so outside data
// cannot reach them. Its functions stay private to this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS vm::Picture::kMaxSide
#define STBI_MALLOC(size) BudgetMalloc(size)
#define STBI_REALLOC_SIZED(p, oldSize, newSize) BudgetRealloc(p, oldSize, newSize)
#define STBI_FREE(p) std::free(p)
// After a code it cannot find in a corrupt JPEG, the decoder's count of buffered bits can go
// below zero and its next refill shifts by 32 (stb_image 2.27): the bits are garbage for a
// picture already broken, and every table index made from them is masked. The fuzz build's
// shift check is off inside the library, and only there.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("shift-exponent"))), apply_to = function)
#endif
#include "stb_image.h"
#if defined(__clang__)
#pragma clang attribute pop
#endif

namespace vm {

namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t kJpegSignature[] = {0xff, 0xd8, 0xff};
// Below these sizes no complete picture fits: a PNG needs its signature, IHDR, an IDAT and IEND
// (8 + 25 + 12 + 12 bytes); a JPEG its start marker, a frame header, a scan header and its end
// marker (2 + 13 + 10 + 2 for one component).
constexpr std::size_t kMinPngBytes = 57;
constexpr std::size_t kMinJpegBytes = 27;

/// What is wrong with a JPEG's Huffman tables for the library's decoder (stb_image 2.27), or ""
/// when nothing is. It writes a table of more than the 256 codes a table holds past its arrays,
/// and decodes a scan that names a table no DHT segment defined with whatever its memory held
/// there. The walk below visits every place it reads one: each marker it could meet, in the order
/// and with the lengths it reads them.
std::string HuffmanTablesProblem(std::span<const std::uint8_t> bytes) {
    auto at = [&bytes](std::size_t i) -> std::uint32_t { return i < bytes.size() ? bytes[i] : 0; };
    bool defined[2][4] = {};  // [DC 0, AC 1][table number]
    bool progressive = false;
    std::size_t i = 2;  // past the start marker
    while (i + 1 < bytes.size()) {
        const std::uint32_t marker = at(i + 1);
        if (at(i) != 0xff || marker == 0xff) {
            ++i;  // entropy-coded data, padding, or a fill byte before a marker
        } else if (marker == 0x00 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
            i += 2;  // a stuffed data byte or a marker without a length
        } else if (marker == 0xd9) {
            return "";  // the end: nothing after it is read
        } else {
            const std::size_t length = at(i + 2) << 8 | at(i + 3);
            if (marker == 0xc4) {
                // The decoder reads table after table while the segment has bytes left, each one's
                // counts even when they run past the segment's end.
                std::size_t table = i + 4;
                for (long left = static_cast<long>(length) - 2; left > 0;) {
                    const std::uint32_t kind = at(table) >> 4;
                    const std::uint32_t number = at(table) & 15;
                    if (kind > 1 || number > 3) break;  // refused by the decoder
                    std::size_t codes = 0;
                    for (std::size_t k = 1; k <= 16; ++k) codes += at(table + k);
                    if (codes > 256) return "a JPEG Huffman table of more than 256 codes";
                    defined[kind][number] = true;
                    table += 17 + codes;
                    left -= static_cast<long>(17 + codes);
                }
            } else if (marker == 0xc2) {
                progressive = true;
            } else if (marker == 0xda) {
                // A scan: each component names its DC and AC tables. A progressive scan decodes
                // with the DC table only in a first DC scan and with the AC table only in an AC
                // scan; a sequential one with both.
                const std::size_t components = at(i + 4);
                const std::size_t spectral = i + 5 + 2 * components;
                const bool dcScan = at(spectral) == 0;
                const bool usesDc = !progressive || (dcScan && (at(spectral + 2) >> 4) == 0);
                const bool usesAc = !progressive || !dcScan;
                for (std::size_t c = 0; c < components; ++c) {
                    const std::uint32_t tables = at(i + 6 + 2 * c);
                    if ((usesDc && (tables >> 4) <= 3 && !defined[0][tables >> 4]) ||
                        (usesAc && (tables & 15) <= 3 && !defined[1][tables & 15]))
                        return "a JPEG scan that uses a Huffman table it never defined";
                }
            }
            i += 2 + length;
        }
    }
    return "";
}

/// The PNG without its empty image-data chunks, or nullopt when it has none (the usual case). An
/// empty IDAT holds nothing of the picture, but the library's decoder (stb_image 2.27) copies
/// one into a buffer it has not made yet when it comes first: a copy to a null pointer.
std::optional<std::vector<std::uint8_t>> WithoutEmptyImageData(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kChunkHeader = 8;  // length and type
    constexpr std::size_t kChunkCrc = 4;
    constexpr std::uint8_t kIdat[] = {'I', 'D', 'A', 'T'};
    auto be32 = [&bytes](std::size_t i) -> std::uint32_t {
        return std::uint32_t{bytes[i]} << 24 | std::uint32_t{bytes[i + 1]} << 16 |
               std::uint32_t{bytes[i + 2]} << 8 | bytes[i + 3];
    };
    std::optional<std::vector<std::uint8_t>> out;
    std::size_t copied = 0;  // bytes before this are in `out` (once there is one)
    std::size_t i = sizeof kPngSignature;
    while (i + kChunkHeader + kChunkCrc <= bytes.size()) {
        const std::uint32_t length = be32(i);
        const bool emptyImageData =
            length == 0 && std::equal(std::begin(kIdat), std::end(kIdat),
                                      bytes.begin() + static_cast<std::ptrdiff_t>(i + 4));
        if (emptyImageData) {
            if (!out) out.emplace();
            out->insert(out->end(), bytes.begin() + static_cast<std::ptrdiff_t>(copied),
                        bytes.begin() + static_cast<std::ptrdiff_t>(i));
            copied = i + kChunkHeader + kChunkCrc;
        }
        if (length > bytes.size() - i - kChunkHeader - kChunkCrc) break;  // runs past the end
        i += kChunkHeader + length + kChunkCrc;
    }
    if (out) out->insert(out->end(), bytes.begin() + static_cast<std::ptrdiff_t>(copied), bytes.end());
    return out;
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> signature) {
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

std::string FailureReason() {
    const char* reason = stbi_failure_reason();
    return reason ? reason : "unknown";
}

}  // namespace

Picture Picture::FromTexture(std::shared_ptr<const Texture> texture) {
    Picture picture;
    if (texture) {
        picture.rect = {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
        picture.name = texture->name;
    }
    picture.texture = std::move(texture);
    return picture;
}

std::optional<Picture> Picture::FromEncodedImage(std::span<const std::uint8_t> bytes, std::string name,
                                                 std::string* error) {
    auto fail = [error](std::string why) -> std::optional<Picture> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("no image data");
    if (bytes.size() > kMaxEncodedBytes)
        return fail(std::to_string(bytes.size()) + " bytes of image data, more than the " +
                    std::to_string(kMaxEncodedBytes) + " accepted");
    const bool png = StartsWith(bytes, kPngSignature);
    const bool jpeg = StartsWith(bytes, kJpegSignature);
    if (!png && !jpeg) return fail("not an image: neither a PNG nor a JPEG signature");
    if (bytes.size() < (png ? kMinPngBytes : kMinJpegBytes))
        return fail("image data too short: " + std::to_string(bytes.size()) + " bytes");
    if (jpeg) {
        if (std::string problem = HuffmanTablesProblem(bytes); !problem.empty())
            return fail("not an image: " + problem);
    }
    std::optional<std::vector<std::uint8_t>> trimmed;
    if (png && (trimmed = WithoutEmptyImageData(bytes))) bytes = *trimmed;
    const auto length = static_cast<int>(bytes.size());

    // Read the header first so an outsized image is refused before its pixels are allocated.
    int width = 0;
    int height = 0;
    int channels = 0;
    tDecodeBudget = std::size_t{1} << 20;  // headers need a few tables, never pixels
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        return fail("not an image: " + FailureReason());
    }
    const std::int64_t pixels = std::int64_t{width} * height;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || pixels > kMaxPixels) {
        return fail("image of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels exceeds " + std::to_string(kMaxSide) + " a side or " +
                    std::to_string(kMaxPixels) + " pixels");
    }

    // The most a picture of this size takes to decode, counting every allocation (an interlaced
    // PNG of 16-bit channels inflates, reassembles its passes and converts, about 40 bytes a pixel
    // in all), plus copies of the encoded data and the decoder's tables.
    tDecodeBudget = static_cast<std::size_t>(pixels) * 64 + bytes.size() * 4 + (std::size_t{1} << 20);
    stbi_uc* decoded =
        stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, STBI_rgb_alpha);
    tDecodeBudget = 0;
    if (!decoded) return fail("image data unreadable: " + FailureReason());
    auto texture = std::make_shared<Texture>();
    texture->width = width;
    texture->height = height;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    texture->pixels.assign(decoded, decoded + size);
    stbi_image_free(decoded);
    texture->name = std::move(name);
    return FromTexture(std::move(texture));
}

Picture Picture::Named(std::string path) {
    Picture picture;
    picture.name = std::move(path);
    return picture;
}

}  // namespace vm
