// Base64 decoding and encoding over the standard alphabet.
#include "platform/content/Base64.h"

#include <array>

namespace vm {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t kInvalid = -1;
constexpr std::int8_t kPad = -2;
constexpr std::int8_t kSpace = -3;

constexpr std::array<std::int8_t, 256> MakeTable() {
    std::array<std::int8_t, 256> table{};
    table.fill(kInvalid);
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    }
    table['='] = kPad;
    for (unsigned char c : {' ', '\t', '\n', '\r', '\f', '\v'}) table[c] = kSpace;
    return table;
}
constexpr std::array<std::int8_t, 256> kTable = MakeTable();

}  // namespace

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t quad = 0;  // sextets of the current group, oldest highest
    int filled = 0;          // sextets in the current group
    int pads = 0;            // "=" seen; only whitespace and more "=" may follow the first
    for (const char ch : text) {
        const std::int8_t code = kTable[static_cast<unsigned char>(ch)];
        if (code == kSpace) continue;
        if (code == kInvalid) return std::nullopt;
        if (code == kPad) {
            // "=" completes a group whose first two sextets are data: "xx==" or "xxx=".
            if (filled + pads < 2) return std::nullopt;
            ++pads;
            if (filled + pads > 4) return std::nullopt;
            continue;
        }
        if (pads > 0) return std::nullopt;
        quad = (quad << 6) | static_cast<std::uint32_t>(code);
        if (++filled == 4) {
            out.push_back(static_cast<std::uint8_t>(quad >> 16));
            out.push_back(static_cast<std::uint8_t>(quad >> 8));
            out.push_back(static_cast<std::uint8_t>(quad));
            quad = 0;
            filled = 0;
        }
    }
    if (pads == 0) {
        if (filled != 0) return std::nullopt;  // unpadded tail: the length is not a multiple of four
        return out;
    }
    if (filled + pads != 4) return std::nullopt;
    // Two data sextets carry one byte, three carry two; leftover low bits are ignored.
    quad <<= 6 * pads;
    out.push_back(static_cast<std::uint8_t>(quad >> 16));
    if (filled == 3) out.push_back(static_cast<std::uint8_t>(quad >> 8));
    return out;
}

std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += kAlphabet[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) group |= std::uint32_t{bytes[i + 1]} << 8;
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace vm
