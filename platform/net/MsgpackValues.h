// Between msgpack-cxx objects and the room's values, for platform/net's own sources only (the
// game's layers never see msgpack).
#pragma once

#include "platform/net/NetValue.h"

#include <msgpack.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace vm::net::detail {

using Packer = msgpack::packer<msgpack::sbuffer>;

void Pack(Packer& pk, const NetScalar& value);
void Pack(Packer& pk, const NetTable& table);
void Pack(Packer& pk, const NetValue& value);
void Pack(Packer& pk, const NetValues& values);
inline std::string ToString(const msgpack::sbuffer& buffer) {
    return std::string(buffer.data(), buffer.size());
}

/// The strict readers: false, with `why`, for anything outside the value subset.
bool ReadScalar(const msgpack::object& o, NetScalar& out, std::string& why);
bool ReadTable(const msgpack::object& o, NetTable& out, std::string& why);
bool ReadValue(const msgpack::object& o, NetValue& out, std::string& why);
bool ReadValues(const msgpack::object& o, NetValues& out, std::string& why);
bool ReadInt(const msgpack::object& o, std::int32_t& out, std::string& why);
/// UTF-8 text of at most `maxBytes`.
bool ReadText(const msgpack::object& o, std::string& out, std::string& why, std::size_t maxBytes = 1024);

/// Unpacks the next value of `bytes` at `offset`, with bounds on sizes and depth that keep a
/// hostile payload from costing memory; nullopt, with `why`, when the bytes are not msgpack.
std::optional<msgpack::object_handle> Unpack(std::string_view bytes, std::size_t& offset, std::string& why);

bool ValidUtf8(std::string_view text);

}  // namespace vm::net::detail
