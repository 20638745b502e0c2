// Pictures decoded from encoded image data, refused data, and pictures known only by path.
#include "platform/content/Picture.h"

#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

namespace vm {
namespace {

std::vector<std::uint8_t> EncodePng(int width, int height, int channels,
                                    const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t> png;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    const int stride = width * channels;
    EXPECT_NE(stbi_write_png_to_func(append, &png, width, height, channels, pixels.data(), stride), 0);
    return png;
}

// 3 x 2 pixels, every channel of every pixel different, alpha included.
std::vector<std::uint8_t> DistinctPixels() {
    std::vector<std::uint8_t> rgba(3 * 2 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(10 * i + 5);
    return rgba;
}

TEST(Picture, DecodesAPngIntoAWholeTexturePicture) {
    const std::vector<std::uint8_t> rgba = DistinctPixels();
    std::string error;
    const auto picture = Picture::FromEncodedImage(EncodePng(3, 2, 4, rgba), "Pictures/icon", &error);
    ASSERT_TRUE(picture.has_value()) << error;
    ASSERT_TRUE(picture->texture);
    EXPECT_EQ(picture->texture->width, 3);
    EXPECT_EQ(picture->texture->height, 2);
    EXPECT_EQ(picture->texture->pixels, rgba);  // rows top to bottom, as written
    EXPECT_EQ(picture->texture->name, "Pictures/icon");
    EXPECT_EQ(picture->name, "Pictures/icon");
    EXPECT_EQ(picture->rect, (Picture::Rect{0, 0, 3, 2}));
    EXPECT_EQ(picture->pivot, glm::vec2(0.5f, 0.5f));
    EXPECT_TRUE(picture->loaded());
    EXPECT_TRUE(static_cast<bool>(*picture));
}

TEST(Picture, ImagesWithoutAlphaBecomeOpaqueRgba) {
    const std::vector<std::uint8_t> rgb = {1, 2, 3, 4, 5, 6};
    const auto picture = Picture::FromEncodedImage(EncodePng(2, 1, 3, rgb), "rgb");
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->texture->pixels, (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST(Picture, DataThatIsNoUsableImageIsRefused) {
    const std::vector<std::uint8_t> png = EncodePng(3, 2, 4, DistinctPixels());
    const std::vector<std::uint8_t> wide =
        EncodePng(Picture::kMaxSide + 1, 1, 1, std::vector<std::uint8_t>(Picture::kMaxSide + 1, 7));
    const std::string text = "not a picture at all, just text";
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", {text.begin(), text.end()}},
        {"png signature only", {png.begin(), png.begin() + 8}},
        {"truncated png", {png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)}},
        {"wider than the limit", wide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(Picture::FromEncodedImage(c.bytes, "x", &error), std::nullopt);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(Picture::FromEncodedImage(
        EncodePng(Picture::kMaxSide, 1, 1, std::vector<std::uint8_t>(Picture::kMaxSide, 7)), "at the limit"));
}

TEST(Picture, NamedPictureIsPresentButNotLoaded) {
    const Picture named = Picture::Named("Pictures/skin1");
    EXPECT_TRUE(static_cast<bool>(named));
    EXPECT_FALSE(named.loaded());
    EXPECT_EQ(named.name, "Pictures/skin1");
    EXPECT_FALSE(static_cast<bool>(Picture()));
    EXPECT_FALSE(static_cast<bool>(Picture::Named("")));
}

}  // namespace
}  // namespace vm
