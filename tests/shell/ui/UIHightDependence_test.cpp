// The screen-dependent layouts: the share of the screen height (or width) an element keeps, and
// its aspect ratio, across screens; designs that cannot be scaled; applying once or every frame.
#include "shell/ui/UIHightDependence.h"

#include "shell/ui/UIWidthDependence.h"
#include "tests/platform/ui/UIScene.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// The tables below fill this by position, so the order of the fields is part of every row.
struct Case {
    const char* name;
    UIRect initialRect;
    UIRect initialScreen;
    glm::vec2 screen;
    UIRect expected;  // anchored x, anchored y, width, height
};

// The assertion returns from this helper alone: an empty result is reported without being
// dereferenced, and the caller's loop goes on to its next row. The trace names the row that
// failed.
void Check(const Case& c, const std::optional<UIRect>& got) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(got.has_value());
    EXPECT_NEAR(got->x, c.expected.x, 1e-3f);
    EXPECT_NEAR(got->y, c.expected.y, 1e-3f);
    EXPECT_NEAR(got->width, c.expected.width, 1e-3f);
    EXPECT_NEAR(got->height, c.expected.height, 1e-3f);
}

TEST(UIHightDependence, KeepsItsShareOfTheScreenHeightAndItsAspect) {
    // One factor, screen height over design height, scales position and size alike. For the
    // shorter phone it is 540 / 720 = 0.75, so {30, 60, 120, 240} becomes {22.5, 45, 90, 180}; the
    // screen's width of 1600 plays no part.
    const Case cases[] = {
        {"the design screen", {100, -50, 200, 100}, {0, 0, 1280, 720}, {1280, 720}, {100, -50, 200, 100}},
        {"twice as tall", {100, -50, 200, 100}, {0, 0, 1280, 720}, {2560, 1440}, {200, -100, 400, 200}},
        {"wider only: height decides",
         {100, -50, 200, 100},
         {0, 0, 1280, 720},
         {2000, 720},
         {100, -50, 200, 100}},
        {"shorter phone", {30, 60, 120, 240}, {0, 0, 1280, 720}, {1600, 540}, {22.5f, 45, 90, 180}},
    };
    for (const Case& c : cases) Check(c, UIHightDependence::Layout(c.initialRect, c.initialScreen, c.screen));
}

TEST(UIWidthDependence, KeepsItsShareOfTheScreenWidthAndItsAspect) {
    // Here the factor is the ratio of the widths. At half the width, 640 / 1280 = 0.5 turns {100,
    // -50, 200, 100} into {50, -25, 100, 50}, although the screen height has not changed.
    const Case cases[] = {
        {"the design screen", {100, -50, 200, 100}, {0, 0, 1280, 720}, {1280, 720}, {100, -50, 200, 100}},
        {"taller only: width decides",
         {100, -50, 200, 100},
         {0, 0, 1280, 720},
         {1280, 1000},
         {100, -50, 200, 100}},
        {"half as wide", {100, -50, 200, 100}, {0, 0, 1280, 720}, {640, 720}, {50, -25, 100, 50}},
    };
    for (const Case& c : cases) Check(c, UIWidthDependence::Layout(c.initialRect, c.initialScreen, c.screen));
}

// One zero in the element's size, or in the screen side that the layout divides by, gives an empty
// optional instead of a rectangle. The height layout refuses a zero element width too, even though
// the height sets the scale.
TEST(UIHightDependence, DesignsWithoutAPositiveSizeAreNotScaled) {
    const UIRect screen{0, 0, 1280, 720};
    EXPECT_FALSE(UIHightDependence::Layout({0, 0, 0, 100}, screen, {1280, 720}));
    EXPECT_FALSE(UIHightDependence::Layout({0, 0, 100, 0}, screen, {1280, 720}));
    EXPECT_FALSE(UIHightDependence::Layout({0, 0, 100, 100}, {0, 0, 1280, 0}, {1280, 720}));
    EXPECT_FALSE(UIWidthDependence::Layout({0, 0, 100, 100}, {0, 0, 0, 720}, {1280, 720}));
}

TEST(UIHightDependence, AppliesOnCreationAndThenEveryFrameUnlessAskedOnlyOnce) {
    for (bool once : {false, true}) {
        SCOPED_TRACE(once ? "only on start" : "every frame");
        // A fresh engine for each mode, so the screen size and objects of the first pass cannot
        // affect the second.
        Engine engine;
        test::SetScreen(engine, 1280, 720);
        GameObject& canvas = test::MakeCanvas(engine);
        GameObject& o = engine.CreateObject("Badge", &canvas.transform());
        o.SetActive(false);  // fields first, as content sets them before the object wakes
        auto* rect = o.AddComponent<RectTransform>();
        auto* layout = o.AddComponent<UIHightDependence>();
        layout->CaclulcateOnlyOntStart = once;
        layout->InitialRect = {10, 20, 200, 100};
        layout->InitialScreen = {0, 0, 1280, 720};
        // Activation alone must apply the layout, since the size is checked before a frame has
        // run. Screen and design are equal at this point, so the factor is 1.
        o.SetActive(true);
        EXPECT_EQ(rect->sizeDelta, glm::vec2(200, 100));
        // Only the height is halved: 360 / 720 = 0.5 takes the size to 100 x 50 and the position
        // to (5, 10). With the once-only flag set, the values from activation stay.
        test::SetScreen(engine, 1280, 360);
        engine.RunFrames(2);
        EXPECT_EQ(rect->sizeDelta, once ? glm::vec2(200, 100) : glm::vec2(100, 50));
        EXPECT_EQ(rect->anchoredPosition, once ? glm::vec2(10, 20) : glm::vec2(5, 10));
    }
}

TEST(UIHightDependence, AnUnusableDesignLeavesTheElementAndLogsOnce) {
    Engine engine;
    GameObject& o = engine.CreateObject("Badge");
    o.SetActive(false);
    auto* rect = o.AddComponent<RectTransform>();
    // A size of its own, so that a layout applied by mistake would be seen.
    rect->sizeDelta = {64, 64};
    o.AddComponent<UIHightDependence>();  // InitialRect left empty
    o.SetActive(true);
    // Several frames, because the layout runs on every one by default, yet the message must appear
    // a single time.
    engine.RunFrames(3);
    EXPECT_EQ(rect->sizeDelta, glm::vec2(64, 64));
    EXPECT_EQ(engine.log().Count("is not positive, layout left as it is"), 1u);
}

}  // namespace
}  // namespace vm
