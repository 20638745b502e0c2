// The press animation: swells by Rate over the pointer, settles back when it leaves, on real time.
#include "shell/ui/ButtonAnime.h"

#include "tests/platform/ui/UIScene.h"
#include "shell/ui/PanelTypes.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

class ButtonAnime : public ::testing::Test {
protected:
    Engine engine;
    GameObject& canvas = test::MakeCanvas(engine);
    GameObject& button = test::MakeImage(canvas, "Button", test::Box(100, 100, 200, 80));
    EventSystem& events = EventSystem::Of(engine);

    float Scale() const { return button.transform().localScale.x; }
};

TEST_F(ButtonAnime, SwellsWhileThePointerIsOverOrPressingAndSettlesBack) {
    button.transform().localScale = glm::vec3(2.0f);
    auto* anime = button.AddComponent<vm::ButtonAnime>();
    engine.RunFrames(1);
    EXPECT_EQ(anime->BaseScale, glm::vec3(2.0f)) << "the scale it started with";
    engine.time().timeScale = 0;  // panels animate while the game is paused

    const glm::vec2 over{200, 140};
    events.PointerMove(over);
    engine.RunFor(0.3f);
    EXPECT_FLOAT_EQ(Scale(), 2.0f * 1.15f);
    events.PointerMove({900, 600});
    engine.RunFor(0.3f);
    EXPECT_FLOAT_EQ(Scale(), 2.0f);

    events.PointerDown(over);
    engine.RunFor(0.1f);
    events.PointerUp(over);  // before the swell ends: the settle takes over from where it is
    engine.RunFor(0.3f);
    EXPECT_FLOAT_EQ(Scale(), 2.0f);
}

}  // namespace
}  // namespace vm
