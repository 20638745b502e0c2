// Picture construction: whole-texture pictures, decoding of encoded images, pictures by path.
#include "platform/content/Picture.h"

#include "stb_image.h"

#include <climits>
#include <utility>

namespace vm {

namespace {

std::string FailureReason() {
    const char* reason = stbi_failure_reason();
    return reason ? reason : "unknown";
}

}  // namespace

Picture Picture::FromTexture(std::shared_ptr<const Texture> texture) {
    Picture picture;
    if (texture) {
        picture.rect = {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
        picture.name = texture->name;
    }
    picture.texture = std::move(texture);
    return picture;
}

std::optional<Picture> Picture::FromEncodedImage(std::span<const std::uint8_t> bytes, std::string name,
                                                 std::string* error) {
    auto fail = [error](std::string why) -> std::optional<Picture> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("no image data");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail("image data too large");
    const auto length = static_cast<int>(bytes.size());

    // Read the header first so an outsized image is refused before its pixels are allocated.
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        return fail("not an image: " + FailureReason());
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        return fail("image of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels exceeds " + std::to_string(kMaxSide));
    }

    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, STBI_rgb_alpha);
    if (!pixels) return fail("image data unreadable: " + FailureReason());
    auto texture = std::make_shared<Texture>();
    texture->width = width;
    texture->height = height;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    texture->pixels.assign(pixels, pixels + size);
    stbi_image_free(pixels);
    texture->name = std::move(name);
    return FromTexture(std::move(texture));
}

Picture Picture::Named(std::string path) {
    Picture picture;
    picture.name = std::move(path);
    return picture;
}

}  // namespace vm
