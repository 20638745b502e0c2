/*
 * Gathers a download's bytes under a cap, dropping everything once a piece would exceed it, and
 * hands a complete, non-empty body to the picture decoder.
 */
#include "platform/http/DownloadBody.h"

namespace vm {

bool BodySink::Append(std::span<const std::uint8_t> piece) {
    if (overflowed_) return false;
    // Comparing with the room left avoids overflow in a sum: with a limit of 10 and 8 bytes held,
    // a piece of 3 is refused.
    if (piece.size() > limit_ - bytes_.size()) {
        overflowed_ = true;
        bytes_.clear();
        bytes_.shrink_to_fit();
        return false;
    }
    bytes_.insert(bytes_.end(), piece.begin(), piece.end());
    return true;
}

std::optional<Picture> DecodePictureBody(std::span<const std::uint8_t> body, const std::string& name,
                                         std::string* error) {
    if (body.empty()) {
        if (error) *error = "empty body";
        return std::nullopt;
    }
    return Picture::FromEncodedImage(body, name, error);
}

}  // namespace vm
