// Where the SDK stand-in's toasts and strips go: the game's controls on screen, and the first free
// place among the candidates.
#include "app/desktop/SdkOverlay.h"

#include "platform/core/Engine.h"
#include "platform/input/GameButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "tests/platform/ui/UIScene.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// Checks the two steps of finding room for an overlay: ControlBoxes collects the rectangles to
// keep clear, and PlaceClear picks a position among candidates given such rectangles. The UI
// counts y up from the bottom while the boxes count down from the top, so the first test also pins
// that flip.
TEST(SdkOverlay, ControlBoxesAreTheUsableControlsInTopDownPixels) {
    Engine engine;
    test::SetScreen(engine, 1000, 500);
    GameObject& canvas = test::MakeCanvas(engine);
    test::MakeImage(canvas, "Settings", test::Box(800, 400, 180, 70)).AddComponent<Button>();
    test::MakeImage(canvas, "Jump", test::Box(850, 20, 120, 120)).AddComponent<GameButton>();
    test::MakeImage(canvas, "Board", test::Box(200, 100, 400, 300));  // not a control
    test::MakeImage(canvas, "Locked", test::Box(10, 10, 50, 50)).AddComponent<Button>()->interactable = false;
    GameObject& faded = test::MakeImage(canvas, "Fading", test::Box(10, 300, 50, 50));
    faded.AddComponent<Button>();
    faded.AddComponent<CanvasGroup>()->alpha = 0.1f;  // on its way out: nothing to keep clear

    const auto boxes = ControlBoxes(engine, 500);
    // Only Settings and Jump are left: the board is no control, the locked button is not
    // interactable and the fading one is nearly transparent.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FLOAT_EQ(boxes[0].x0, 800);
    EXPECT_FLOAT_EQ(boxes[0].y0, 30);  // 500 - (400 + 70)
    EXPECT_FLOAT_EQ(boxes[0].x1, 980);
    EXPECT_FLOAT_EQ(boxes[0].y1, 100);
    // Jump spans 20 to 140 from the bottom, so its top edge is 500 - 140 = 360.
    EXPECT_FLOAT_EQ(boxes[1].y0, 360);
}

TEST(SdkOverlay, PlaceClearTakesTheFirstFreePlaceElseTheLeastCovered) {
    // The order is the preference: an earlier place wins as long as it is free.
    const std::vector<ImVec2> candidates{{0, 0}, {0, 100}, {0, 200}};
    const ImVec2 size(100, 50);
    struct Case {
        const char* what;
        std::vector<ScreenBox> avoid;
        float y;
    };
    // In the last case the places span y 0 to 50, 100 to 150 and 200 to 250. The first is fully
    // under both boxes, the second fully under one and for 40 rows under the other, and the third
    // loses only 30 rows to the first box, so 200 wins.
    const Case cases[] = {
        {"nothing in the way", {}, 0},
        {"the first place covered", {{10, 10, 40, 40}}, 100},
        {"touching edges do not cover", {{0, 50, 100, 100}}, 0},
        {"the first two covered", {{0, 0, 100, 160}}, 200},
        {"all covered, the last least", {{0, 0, 100, 230}, {0, 0, 100, 140}}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImVec2 at = PlaceClear(candidates, size, c.avoid);
        EXPECT_FLOAT_EQ(at.x, 0);
        EXPECT_FLOAT_EQ(at.y, c.y);
    }
}

}  // namespace
}  // namespace vm
