// Frames from the room server, as they come off the WebSocket: the Colyseus framing, then the
// room's and the lobby's messages in it, and the msgpack values they carry. Promises checked:
// what decodes as a value encodes back to bytes that decode to the same encoding.
#include "fuzz/FuzzCheck.h"
#include "platform/net/ColyseusWire.h"
#include "platform/net/RoomCodec.h"
#include "platform/net/ValueCodec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace {

template <class Decoded, class Decode, class Encode>
void RoundTrip(std::string_view bytes, Decode decode, Encode encode) {
    std::string why;
    const std::optional<Decoded> value = decode(bytes, &why);
    if (!value) {
        FUZZ_CHECK(!why.empty(), "a refusal without a reason");
        return;
    }
    vm::net::Describe(*value);
    const std::string once = encode(*value);
    const std::optional<Decoded> again = decode(once, nullptr);
    FUZZ_CHECK(again.has_value(), "an encoded value does not decode");
    FUZZ_CHECK(encode(*again) == once, "a value changed through encoding");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace net = vm::net;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    std::string why;
    if (const auto frame = net::colyseus::ParseFrame(bytes, &why)) {
        if (const auto* d = std::get_if<net::colyseus::DataFrame>(&*frame)) {
            net::room::DecodeServerMessage(*d, &why);
            net::room::DecodeLobbyMessage(*d, "velmora", &why);
        }
    } else {
        FUZZ_CHECK(!why.empty(), "a frame refused without a reason");
    }

    RoundTrip<net::NetValue>(
        bytes, [](std::string_view b, std::string* w) { return net::DecodeValue(b, w); },
        [](const net::NetValue& v) { return net::EncodeValue(v); });
    RoundTrip<net::NetTable>(
        bytes, [](std::string_view b, std::string* w) { return net::DecodeTable(b, w); },
        [](const net::NetTable& v) { return net::EncodeTable(v); });
    // Value lists have no Describe of their own; each element is a value.
    std::string whyValues;
    if (const auto values = net::DecodeValues(bytes, &whyValues)) {
        const std::string once = net::EncodeValues(*values);
        const auto again = net::DecodeValues(once);
        FUZZ_CHECK(again && net::EncodeValues(*again) == once, "a value list changed through encoding");
    }
    return 0;
}
