// The pixel checks that tell a drawn frame from a blank one.
#include "app/desktop/ScreenImage.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

ScreenImage Flat(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    ScreenImage img{w, h, {}};
    for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {r, g, b, 255});
    return img;
}

void Paint(ScreenImage& img, int x0, int y0, int x1, int y1, std::uint8_t v) {  // rows from the top
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
            p[0] = p[1] = p[2] = v;
        }
}

TEST(ScreenImage, VariedMeansMoreThanOneFlatColour) {
    EXPECT_NE(CheckVaried(Flat(64, 64, 30, 60, 90)), "");
    EXPECT_NE(CheckVaried(ScreenImage{}), "");
    ScreenImage speck = Flat(100, 100, 0, 0, 0);
    for (int i = 0; i < 10; ++i) Paint(speck, i, 0, i + 1, 1, static_cast<std::uint8_t>(40 + i * 20));
    EXPECT_NE(CheckVaried(speck), "") << "ten pixels on a black screen are still a black screen";
    ScreenImage scene = Flat(100, 100, 0, 0, 0);
    for (int i = 0; i < 10; ++i)
        Paint(scene, i * 10, 0, i * 10 + 10, 50, static_cast<std::uint8_t>(40 + i * 20));
    EXPECT_EQ(CheckVaried(scene), "");
}

TEST(ScreenImage, ARegionIsDrawnWhenItsPixelsStandOutFromItsBackground) {
    // A 200 x 100 screen; the label's region is x 20..120, y 10..40 from the bottom, rows 60..90.
    const UIRect label{20, 10, 100, 30};
    ScreenImage blank = Flat(200, 100, 80, 120, 200);
    EXPECT_NE(CheckRegionDrawn(blank, label), "");
    ScreenImage text = blank;
    Paint(text, 30, 65, 60, 85, 255);  // white strokes inside the region
    EXPECT_EQ(CheckRegionDrawn(text, label), "");
    ScreenImage elsewhere = blank;
    Paint(elsewhere, 30, 5, 60, 25, 255);  // the same strokes near the top: not in the region
    EXPECT_NE(CheckRegionDrawn(elsewhere, label), "");
    ScreenImage faint = blank;
    Paint(faint, 30, 65, 60, 85, 0);
    for (int y = 65; y < 85; ++y)  // barely different from the background
        for (int x = 30; x < 60; ++x) {
            std::uint8_t* p = &faint.rgba[(static_cast<std::size_t>(y) * 200 + x) * 4];
            p[0] = 85, p[1] = 125, p[2] = 205;
        }
    EXPECT_NE(CheckRegionDrawn(faint, label), "");
    EXPECT_NE(CheckRegionDrawn(text, UIRect{500, 500, 10, 10}), "") << "off the screen";
}

}  // namespace
}  // namespace vm
