// The room's value bytes: NetValue, tables and value lists to and from the msgpack subset the
// room server relays untouched. Decoding is strict: anything outside the subset is refused.
#pragma once

#include "platform/net/NetValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace vm::net {

inline constexpr std::size_t kMaxTextBytes = 1024;
inline constexpr std::size_t kMaxTableEntries = 64;
inline constexpr std::size_t kMaxKeyBytes = 64;
inline constexpr std::size_t kMaxValues = 64;

std::string EncodeValue(const NetValue& value);
std::string EncodeScalar(const NetScalar& value);
std::string EncodeTable(const NetTable& table);
/// A value list: a msgpack array.
std::string EncodeValues(const NetValues& values);

/// Each decoder takes exactly one encoded value (trailing bytes are refused); nullopt, with the
/// reason in `why`, for bytes outside the subset.
std::optional<NetValue> DecodeValue(std::string_view bytes, std::string* why = nullptr);
std::optional<NetTable> DecodeTable(std::string_view bytes, std::string* why = nullptr);
std::optional<NetValues> DecodeValues(std::string_view bytes, std::string* why = nullptr);

/// A readable form for logs and the driver: `12`, `1.5`, `"text"`, `(1, 2, 3)`, `{a: 1}`.
std::string Describe(const NetValue& value);
std::string Describe(const NetTable& table);

}  // namespace vm::net
