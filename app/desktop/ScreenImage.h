// A captured frame: reading the framebuffer back, saving it as PNG, and the checks that tell a
// drawn frame from a blank one (used by the driver's desktop checks and the screenshot test).
#pragma once

#include "platform/ui/UIRect.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vm {

struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< rows top to bottom

    /// Reads the bound framebuffer's colour (a current GL context is needed).
    static ScreenImage Capture(int width, int height);
    bool SavePng(const std::filesystem::path& file, std::string* why = nullptr) const;

    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

/// "" when the image shows a picture (several colours, none covering nearly all of it); else why
/// it looks blank.
std::string CheckVaried(const ScreenImage& image);
/// "" when the region of screen pixels `rect` (origin bottom-left, as the UI's) holds something
/// drawn over its own background: enough pixels that differ clearly from the region's most common
/// colour. Else why not.
std::string CheckRegionDrawn(const ScreenImage& image, const UIRect& rect);

}  // namespace vm
