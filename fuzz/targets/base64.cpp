// Base64 text from outside (pictures in native answers): any text decodes or is refused, and
// what decodes encodes back to the same bytes.
#include "fuzz/FuzzCheck.h"
#include "platform/content/Base64.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto bytes = vm::DecodeBase64(text);
    if (bytes) {
        FUZZ_CHECK(bytes->size() <= size / 4 * 3, "more bytes than the text can hold");
        const auto again = vm::DecodeBase64(vm::EncodeBase64(*bytes));
        FUZZ_CHECK(again && *again == *bytes, "decoded bytes do not survive encoding");
    }
    // And the other way: any bytes survive encoding and decoding.
    const auto back = vm::DecodeBase64(vm::EncodeBase64(std::span(data, size)));
    FUZZ_CHECK(back && back->size() == size && std::equal(back->begin(), back->end(), data),
               "bytes do not survive encoding");
    return 0;
}
