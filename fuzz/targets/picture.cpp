// Pictures from outside (native answers, content, downloads): any bytes through the one decoder.
// Promises checked: a decoded picture stays within the size limits and holds exactly its pixels.
#include "fuzz/FuzzCheck.h"
#include "platform/content/Picture.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    const auto picture = vm::Picture::FromEncodedImage(std::span(data, size), "fuzz", &why);
    if (!picture) {
        FUZZ_CHECK(!why.empty(), "a refusal without a reason");
        return 0;
    }
    FUZZ_CHECK(picture->texture != nullptr, "a decoded picture without a texture");
    const vm::Texture& t = *picture->texture;
    FUZZ_CHECK(t.width > 0 && t.height > 0, "an empty picture");
    FUZZ_CHECK(t.width <= vm::Picture::kMaxSide && t.height <= vm::Picture::kMaxSide,
               "a side past the limit");
    FUZZ_CHECK(std::int64_t{t.width} * t.height <= vm::Picture::kMaxPixels, "more pixels than the limit");
    FUZZ_CHECK(t.pixels.size() == static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4,
               "pixel bytes do not match the size");
    FUZZ_CHECK(picture->rect.width == static_cast<float>(t.width), "the rect does not cover the texture");
    return 0;
}
