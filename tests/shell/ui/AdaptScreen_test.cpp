// The safe-area inset of a rectangle that is not a panel: asked for before its first frame and
// applied when the channel record comes.
#include "shell/ui/AdaptScreen.h"

#include "tests/platform/ui/UIScene.h"
#include "tests/shell/ui/PanelScene.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// Puts the component on a frame that fills a canvas or a narrower box, runs one frame so that it
// asks the channel, posts an answer and reads the inset back from the frame's offsets. The answer
// has to come after that frame, as in play. Each game is built from the shared content folder, so
// `content` is declared before `game`.
class AdaptScreen : public ::testing::Test {
protected:
    test::PanelContent content;
    test::PanelGame game{content};

    vm::AdaptScreen& Make(GameObject& parent) {
        RectTransform& frame = test::MakeElement(parent, "Frame", test::Fill());
        auto* adapt = frame.gameObject().AddComponent<vm::AdaptScreen>();
        adapt->formTransForm = &frame;
        return *adapt;
    }
};

TEST_F(AdaptScreen, InsetsItsFrameOnBothSidesOnceTheChannelAnswers) {
    GameObject& canvas = test::MakeCanvas(game.e());
    vm::AdaptScreen& adapt = Make(canvas);
    // Counted after the component is added and before any frame runs, so the one extra call below
    // proves that the request is made in the first frame and not on adding.
    const std::size_t before = game.e().native().Calls().size();
    game.e().RunFrames(1);
    ASSERT_EQ(game.e().native().Calls().size(), before + 1);
    EXPECT_EQ(game.e().native().Calls().back().name, "onChannelInfo");

    game.Answer("callChannel", R"({"safeSize": 25})");
    EXPECT_EQ(adapt.width, 25);
    EXPECT_EQ(adapt.formTransForm->offsetMin(), glm::vec2(25, 0));
    EXPECT_EQ(adapt.formTransForm->offsetMax(), glm::vec2(-25, 0));
    // The safe size acts on the left and right sides alone; the vertical inset stays 0.
    EXPECT_EQ(adapt.hight, 0);
}

TEST_F(AdaptScreen, TheInsetTakesAtMostAnEighthOfTheWidthOnEachSide) {
    struct Case {
        const char* what;
        float parentWidth;  // 0: straight under the 1280 px canvas
        int safeSize;
        int width;
    };
    // The limit follows the parent's width: 1280 / 8 = 160, so 161 becomes 160, and 400 / 8 = 50,
    // so 51 becomes 50.
    const Case cases[] = {
        {"within the canvas", 0, 100, 100},
        {"the most of the canvas", 0, 160, 160},
        {"past it", 0, 161, 160},
        {"the largest int", 0, 2147483647, 160},
        {"within a narrower parent", 400, 50, 50},
        {"past a narrower parent", 400, 51, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for each case gives it an empty log, so a "cut to" line from an earlier case
        // can't count here.
        test::PanelGame fresh{content};
        GameObject& canvas = test::MakeCanvas(fresh.e());
        GameObject* parent = &canvas;
        if (c.parentWidth > 0)
            parent = &test::MakeElement(canvas, "Box", test::Box(0, 0, c.parentWidth, 300)).gameObject();
        vm::AdaptScreen& adapt = Make(*parent);
        fresh.e().RunFrames(1);
        fresh.Answer("callChannel", "{\"safeSize\": " + std::to_string(c.safeSize) + "}");
        EXPECT_EQ(adapt.width, c.width);
        EXPECT_EQ(adapt.formTransForm->offsetMin(), glm::vec2(static_cast<float>(c.width), 0));
        EXPECT_EQ(adapt.formTransForm->offsetMax(), glm::vec2(-static_cast<float>(c.width), 0));
        EXPECT_EQ(fresh.e().log().Contains("cut to"), c.width != c.safeSize);
    }
}

}  // namespace
}  // namespace vm
