// What a download's body becomes: bytes gathered under a size cap as they arrive, and a picture
// made from them through the one checked decoding path. Runs on the download thread.
#pragma once

#include "platform/content/Picture.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vm {

/// Collects a body piece by piece and refuses it as a whole once it grows past `limit` bytes:
/// a server that sends more than it announced (or announces nothing) costs no more memory than
/// the cap.
class BodySink {
public:
    explicit BodySink(std::size_t limit) : limit_(limit) {}

    /// False (and the body dropped) once the body would exceed the cap.
    bool Append(std::span<const std::uint8_t> piece);
    bool overflowed() const { return overflowed_; }
    std::size_t limit() const { return limit_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t limit_;
    bool overflowed_ = false;
};

/// The picture of a downloaded body: the whole texture, pivot at `pivot`. nullopt with the
/// reason in `error` for a body that is not a PNG or JPEG picture the game accepts.
std::optional<Picture> DecodePictureBody(std::span<const std::uint8_t> body, const std::string& name,
                                         std::string* error = nullptr);

}  // namespace vm
