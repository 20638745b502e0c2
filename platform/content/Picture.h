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

    /// The largest width or height accepted from encoded data.
    static constexpr int kMaxSide = 8192;
    /// The most pixels accepted from encoded data (16 MiB of RGBA): more than any picture the game
    /// shows or a phone screen holds. The header is read first, so a larger image is refused before
    /// anything is allocated for it.
    static constexpr std::int64_t kMaxPixels = 2048 * 2048;
    /// The most encoded bytes accepted.
    static constexpr std::size_t kMaxEncodedBytes = std::size_t{16} << 20;

    std::shared_ptr<const Texture> texture;  ///< null for a picture known only by path
    Rect rect;                               ///< the part of the texture shown
    glm::vec2 pivot{0.5f, 0.5f};             ///< fraction of the rect, (0.5, 0.5) its centre
    std::string name;                        ///< name, or resource path of a picture not loaded yet

    /// A picture covering the whole of `texture`, pivot at the centre, named after the texture.
    static Picture FromTexture(std::shared_ptr<const Texture> texture);
    /// Decodes a PNG or JPEG picture into a new texture named `name`: the one way pictures from
    /// outside (content files, native answers, downloads) become pixels. The format is told by its
    /// signature alone. nullopt (with the reason in `error` when given) for data too short to be a
    /// picture, of another format, larger than kMaxSide or kMaxPixels, or that would take more
    /// memory to decode than a picture of its size needs.
    static std::optional<Picture> FromEncodedImage(std::span<const std::uint8_t> bytes, std::string name,
                                                   std::string* error = nullptr);
    /// A picture referred to by resource path, without pixels until a renderer loads the path.
    static Picture Named(std::string path);

    bool loaded() const { return texture != nullptr; }
    explicit operator bool() const { return texture != nullptr || !name.empty(); }
};

}  // namespace vm
