// Base64 (RFC 4648, standard alphabet, padded) for picture data that arrives as text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// Decodes padded base64 in the standard alphabet. Whitespace anywhere (line breaks included) is
/// skipped. nullopt for a character outside the alphabet, a length that is not a multiple of four,
/// or "=" anywhere but the last one or two places. Empty text decodes to no bytes.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

/// Encodes in the standard alphabet with "=" padding and no line breaks.
std::string EncodeBase64(std::span<const std::uint8_t> bytes);

}  // namespace vm
