// Frame capture, PNG output and the pixel checks.
#include "app/desktop/ScreenImage.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include "stb_image_write.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace vm {

namespace {

constexpr int kClearDifference = 60;  // summed over r, g, b: a difference the eye sees at once

// Keeps the top five bits of each channel, so close shades count as one colour: 200 and 207 both
// become 25, while 208 becomes 26.
std::uint32_t Quantised(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0] >> 3) << 10) | (static_cast<std::uint32_t>(p[1] >> 3) << 5) |
           static_cast<std::uint32_t>(p[2] >> 3);
}

int Difference(const std::uint8_t* p, const std::uint8_t* q) {
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
}

}  // namespace

// Reads the framebuffer bound at the time, so it needs a current GL context and a finished frame.
// Negative sizes become 0, and an empty image returns before any GL call.
ScreenImage ScreenImage::Capture(int width, int height) {
    ScreenImage img;
    img.width = std::max(width, 0);
    img.height = std::max(height, 0);
    img.rgba.resize(static_cast<std::size_t>(img.width) * img.height * 4);
    if (img.rgba.empty()) return img;
    std::vector<std::uint8_t> bottomUp(img.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t row = static_cast<std::size_t>(img.width) * 4;
    // OpenGL delivers the bottom row first, so rows are copied in reverse: in an image 3 high, row
    // 0 comes from row 2.
    for (int y = 0; y < img.height; ++y)
        std::copy_n(&bottomUp[static_cast<std::size_t>(img.height - 1 - y) * row], row,
                    &img.rgba[static_cast<std::size_t>(y) * row]);
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // the window is opaque
    return img;
}

bool ScreenImage::SavePng(const std::filesystem::path& file, std::string* why) const {
    if (rgba.empty()) {
        if (why) *why = "nothing captured";
        return false;
    }
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (why) *why = "cannot write " + file.string();
        return false;
    }
    return true;
}

// An empty result means the image passed; otherwise the text is the reason. It needs at least 8
// quantised colours, with none covering more than 97% of the pixels.
std::string CheckVaried(const ScreenImage& image) {
    if (image.rgba.empty()) return "no picture";
    std::map<std::uint32_t, std::size_t> colours;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) ++colours[Quantised(image.at(x, y))];
    std::size_t top = 0;
    for (const auto& [c, n] : colours) top = std::max(top, n);
    const double share = static_cast<double>(top) / (static_cast<double>(image.width) * image.height);
    if (colours.size() < 8) return fmt::format("only {} colours", colours.size());
    if (share > 0.97) return fmt::format("one colour covers {:.1f}% of it", share * 100);
    return "";
}

std::string CheckRegionDrawn(const ScreenImage& image, const UIRect& rect) {
    if (image.rgba.empty()) return "no picture";
    // Edges are rounded outwards to take in partly covered pixels, then cut to the image.
    const int x0 = std::max(0, static_cast<int>(std::floor(rect.x)));
    const int x1 = std::min(image.width, static_cast<int>(std::ceil(rect.x + rect.width)));
    // The UI's y runs up from the bottom; the image's rows run down from the top.
    const int y0 = std::max(0, image.height - static_cast<int>(std::ceil(rect.y + rect.height)));
    // In an image 100 high, a rectangle at y 10 with height 20 covers rows 70 up to, but not
    // including, 90.
    const int y1 = std::min(image.height, image.height - static_cast<int>(std::floor(rect.y)));
    if (x1 - x0 < 2 || y1 - y0 < 2) return "the region " + rect.ToString() + " is not on the screen";
    std::map<std::uint32_t, std::size_t> colours;
    std::map<std::uint32_t, const std::uint8_t*> sample;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t q = Quantised(image.at(x, y));
            ++colours[q];
            // Keeps the first pixel met in each group, because the comparison below needs real
            // channel values and not the reduced key.
            sample.emplace(q, image.at(x, y));
        }
    // The most frequent group is taken as the background; on a tie the lowest key wins.
    const auto background = std::max_element(
        colours.begin(), colours.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const std::uint8_t* bg = sample[background->first];
    std::size_t differing = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (Difference(image.at(x, y), bg) >= kClearDifference) ++differing;
    const std::size_t total = static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(y1 - y0);
    // Both limits must be met: 12 pixels and half a percent of the region. A region of 5000 pixels
    // needs 25, while up to 2400 pixels the fixed 12 decides.
    if (differing < 12 || differing * 200 < total)
        return fmt::format("only {} of {} pixels in {} stand out from its background ({}, {}, {})", differing,
                           total, rect.ToString(), bg[0], bg[1], bg[2]);
    return "";
}

}  // namespace vm
