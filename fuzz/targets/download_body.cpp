// Bodies of downloads (ad pictures from the native side's URLs): gathered under a cap in the
// pieces the network delivers them in, then made a picture or refused. The first byte picks the
// cap, the second the piece size; the rest is the body.
#include "fuzz/FuzzCheck.h"
#include "platform/http/DownloadBody.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t limit = data[0] == 0xff ? vm::Picture::kMaxEncodedBytes : std::size_t{data[0]} * 97;
    const std::size_t piece = std::size_t{data[1]} + 1;
    const std::span<const std::uint8_t> body(data + 2, size - 2);

    vm::BodySink sink(limit);
    bool accepted = true;
    for (std::size_t at = 0; at < body.size() && accepted; at += piece)
        accepted = sink.Append(body.subspan(at, std::min(piece, body.size() - at)));
    const bool fits = body.size() <= limit;
    FUZZ_CHECK(accepted == fits && sink.overflowed() == !fits, "cap applied to the wrong body");
    FUZZ_CHECK(sink.bytes().size() <= limit, "more kept than the cap");
    if (!fits) {
        FUZZ_CHECK(sink.bytes().empty(), "an overflowed body kept bytes");
        return 0;
    }
    FUZZ_CHECK(std::equal(sink.bytes().begin(), sink.bytes().end(), body.begin(), body.end()),
               "pieces not joined in order");

    std::string why;
    const auto picture = vm::DecodePictureBody(sink.bytes(), "download", &why);
    if (picture) {
        const auto& t = *picture->texture;
        FUZZ_CHECK(t.width > 0 && t.height > 0 && t.width <= vm::Picture::kMaxSide &&
                       t.height <= vm::Picture::kMaxSide,
                   "picture of an impossible size");
        FUZZ_CHECK(
            t.pixels.size() == static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4,
            "pixels do not match the size");
    } else {
        FUZZ_CHECK(!why.empty(), "refused without a reason");
    }
    return 0;
}
