// The engine's picture ("sprite"): a rectangle of a shared RGBA texture with a pivot, or a resource
// path that the renderer loads later.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vm {

/// Decoded pixels, immutable once shared.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  ///< RGBA8, rows top to bottom, width * height * 4 bytes
    std::string name;
};

struct Picture {
    /// In texture pixels, origin at the texture's top-left corner.
    struct Rect {
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;
        bool operator==(const Rect&) const = default;
    };

    /// The largest width or height accepted from encoded data; larger images are refused rather than
    /// allocated (an 8192 x 8192 texture is already 256 MiB of RGBA).
    static constexpr int kMaxSide = 8192;

    std::shared_ptr<const Texture> texture;  ///< null for a picture known only by path
    Rect rect;                               ///< the part of the texture shown
    glm::vec2 pivot{0.5f, 0.5f};             ///< fraction of the rect, (0.5, 0.5) its centre
    std::string name;                        ///< name, or resource path of a picture not loaded yet

    /// A picture covering the whole of `texture`, pivot at the centre, named after the texture.
    static Picture FromTexture(std::shared_ptr<const Texture> texture);
    /// Decodes an encoded image (PNG, JPEG, BMP, TGA, GIF's first frame, PSD, PNM, HDR) into a new
    /// texture named `name`. nullopt (with the reason in `error` when given) for data that is no such
    /// image or is wider or taller than kMaxSide.
    static std::optional<Picture> FromEncodedImage(std::span<const std::uint8_t> bytes, std::string name,
                                                   std::string* error = nullptr);
    /// A picture referred to by resource path, without pixels until a renderer loads the path.
    static Picture Named(std::string path);

    bool loaded() const { return texture != nullptr; }
    explicit operator bool() const { return texture != nullptr || !name.empty(); }
};

}  // namespace vm
