// Canvas scaling: the factor from screen and reference resolution in each match mode, the canvas's
// logical size that layouts see, and unusable settings.
#include "platform/ui/Canvas.h"

#include "tests/platform/ui/UIScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vm {
namespace {

using Match = CanvasScaler::ScreenMatchMode;

// The width and height ratios are blended as logarithms, so a match of 0.5 gives their geometric
// mean. On 1920 x 720 the ratios are 1.5 and 1, and the factor is sqrt(1.5), about 1.225, where a
// plain average would give 1.25. Expand takes the smaller of the two ratios, Shrink the larger.
TEST(CanvasScaler, ScalesTheCanvasFromTheScreenInLogSpace) {
    struct Case {
        glm::vec2 screen;
        float match;
        Match mode;
        // Screen pixels per canvas unit; dividing the screen size by it gives the logical size.
        float factor;
    };
    // Reference 1280 x 720; a wider screen (1920 x 720) and a narrower, taller one (1280 x 1024).
    const Case cases[] = {
        {{1280, 720}, 0.0f, Match::MatchWidthOrHeight, 1.0f},
        {{2560, 1440}, 0.5f, Match::MatchWidthOrHeight, 2.0f},
        {{1920, 720}, 0.0f, Match::MatchWidthOrHeight, 1.5f},
        {{1920, 720}, 1.0f, Match::MatchWidthOrHeight, 1.0f},
        {{1920, 720}, 0.5f, Match::MatchWidthOrHeight, std::sqrt(1.5f)},
        {{1280, 1024}, 0.0f, Match::MatchWidthOrHeight, 1.0f},
        {{1280, 1024}, 1.0f, Match::MatchWidthOrHeight, 1024.0f / 720.0f},
        {{1280, 1024}, 0.5f, Match::MatchWidthOrHeight, std::sqrt(1024.0f / 720.0f)},
        {{640, 720}, 0.5f, Match::MatchWidthOrHeight, std::sqrt(0.5f)},
        {{1920, 720}, 1.7f, Match::MatchWidthOrHeight, 1.0f},  // match beyond 1 counts as 1
        {{1920, 720}, 0.0f, Match::Expand, 1.0f},
        {{1920, 720}, 0.0f, Match::Shrink, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match
                                          << " mode " << static_cast<int>(c.mode));
        Engine engine;
        test::SetScreen(engine, static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        GameObject& canvas = test::MakeCanvas(engine);
        auto* scaler = canvas.AddComponent<CanvasScaler>();
        // The settings are written after the scaler was added and no frame runs before the checks,
        // so the canvas has to work from the current field values.
        scaler->referenceResolution = {1280, 720};
        scaler->matchWidthOrHeight = c.match;
        scaler->screenMatchMode = c.mode;

        const Canvas& root = *canvas.GetComponent<Canvas>();
        EXPECT_NEAR(root.scaleFactor(), c.factor, 1e-4f);
        // With a match of 0 on 1920 x 720 the factor is 1.5 and the canvas measures 1280 x 480
        // units: the width equals the reference and the height gives way.
        EXPECT_NEAR(root.size().x, c.screen.x / c.factor, 1e-2f);
        EXPECT_NEAR(root.size().y, c.screen.y / c.factor, 1e-2f);
        // A full-screen element is the logical size inside and the whole screen outside.
        RectTransform& full = test::MakeElement(canvas, "Full", test::Fill());
        EXPECT_NEAR(full.rect().width, c.screen.x / c.factor, 1e-2f);
        EXPECT_NEAR(full.ScreenRect()->width, c.screen.x, 1e-2f);
        EXPECT_NEAR(full.ScreenRect()->height, c.screen.y, 1e-2f);
    }
}

TEST(CanvasScaler, MatchingHeightKeepsADesignedButtonTheSameShareOfTheScreenHeight) {
    Engine engine;
    test::SetScreen(engine, 2400, 1080);
    GameObject& canvas = test::MakeCanvas(engine);
    auto* scaler = canvas.AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1280, 720};
    // Only the height ratio counts now: 1080 / 720 = 1.5. The width ratio of 1.875 is ignored, so
    // the button's 72 units become 108 pixels.
    scaler->matchWidthOrHeight = 1;
    RectTransform& button = test::MakeElement(canvas, "Button", {.sizeDelta = {200, 72}});
    EXPECT_NEAR(button.ScreenRect()->height, 108, 1e-3f);  // a tenth of the height, as designed
    EXPECT_NEAR(button.ScreenRect()->center().x, 1200, 1e-3f);
}

// A setting that cannot give a usable factor falls back to 1 with a warning. Constant pixel size
// and a disabled scaler are valid choices and stay silent; the disabled one would give 2 if its
// 640 x 360 reference were used.
TEST(CanvasScaler, UnusableSettingsLeaveTheCanvasUnscaled) {
    struct Case {
        const char* name;
        CanvasScaler::ScaleMode mode;
        float scaleFactor;
        glm::vec2 reference;
        bool enabled;
        float factor;
        bool warned;
    };
    const Case cases[] = {
        {"zero reference", CanvasScaler::ScaleMode::ScaleWithScreenSize, 1, {0, 720}, true, 1, true},
        {"negative reference", CanvasScaler::ScaleMode::ScaleWithScreenSize, 1, {1280, -1}, true, 1, true},
        {"constant pixel size", CanvasScaler::ScaleMode::ConstantPixelSize, 2, {1280, 720}, true, 2, false},
        {"constant pixel size of 0",
         CanvasScaler::ScaleMode::ConstantPixelSize,
         0,
         {1280, 720},
         true,
         1,
         true},
        {"disabled scaler", CanvasScaler::ScaleMode::ScaleWithScreenSize, 1, {640, 360}, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        test::SetScreen(engine, 1280, 720);
        GameObject& canvas = test::MakeCanvas(engine);
        auto* scaler = canvas.AddComponent<CanvasScaler>();
        scaler->uiScaleMode = c.mode;
        scaler->scaleFactor = c.scaleFactor;
        scaler->referenceResolution = c.reference;
        scaler->SetEnabled(c.enabled);
        const Canvas& root = *canvas.GetComponent<Canvas>();
        // The first read may log the warning; the second must return the same factor without
        // adding another one.
        EXPECT_FLOAT_EQ(root.scaleFactor(), c.factor);
        EXPECT_FLOAT_EQ(root.scaleFactor(), c.factor);  // asked again: still one warning
        // The searched text contains the object's name, Canvas, so renaming the canvas in the
        // scene helper would break this count.
        EXPECT_EQ(engine.log().Count("CanvasScaler on Canvas:"), c.warned ? 1u : 0u);
    }
}

}  // namespace
}  // namespace vm
