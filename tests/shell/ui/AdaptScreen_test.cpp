// The safe-area inset of a rectangle that is not a panel: asked for before its first frame and
// applied when the channel record comes.
#include "shell/ui/AdaptScreen.h"

#include "tests/platform/ui/UIScene.h"
#include "tests/shell/ui/PanelScene.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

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
    const std::size_t before = game.e().native().Calls().size();
    game.e().RunFrames(1);
    ASSERT_EQ(game.e().native().Calls().size(), before + 1);
    EXPECT_EQ(game.e().native().Calls().back().name, "onChannelInfo");

    game.Answer("callChannel", R"({"safeSize": 25})");
    EXPECT_EQ(adapt.width, 25);
    EXPECT_EQ(adapt.formTransForm->offsetMin(), glm::vec2(25, 0));
    EXPECT_EQ(adapt.formTransForm->offsetMax(), glm::vec2(-25, 0));
    EXPECT_EQ(adapt.hight, 0);
}

}  // namespace
}  // namespace vm
