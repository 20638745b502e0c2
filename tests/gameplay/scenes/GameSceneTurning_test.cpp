// A level's controller turns the player with the joystick's horizontal axis and links the
// joystick to the level's cat.
#include "gameplay/scenes/GameScene.h"

#include "tests/gameplay/cat/CatLevel.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::CatLevel;

TEST(GameScene, LinksTheJoystickToTheLevelsCat) {
    CatLevel level("Level5");
    level.Begin();
    EXPECT_EQ(level.stick().catControl.get(), level.cat);
}

TEST(GameScene, TurnsThePlayerByTheFixedStepWhateverTheFrameTime) {
    struct Case {
        float frame;
        float axis;
        float degrees;  // after 10 frames at speed 30 and the 0.02 s step
    };
    for (const Case c : {Case{1.0f / 60, 1, 6}, Case{1.0f / 30, 1, 6}, Case{1.0f / 60, -0.5f, -3}}) {
        SCOPED_TRACE(c.frame);
        CatLevel level("Level5");
        level.Begin();
        level.stick().Hold({c.axis, 0});
        const glm::quat start = level.root->transform().rotation();
        level.engine->RunFrames(10, c.frame);
        const glm::quat turned = glm::inverse(start) * level.root->transform().rotation();
        const glm::vec3 euler = glm::degrees(glm::eulerAngles(turned));
        EXPECT_NEAR(euler.y, c.degrees, 0.01f);
        EXPECT_NEAR(euler.x, 0, 0.01f);
    }
}

}  // namespace
}  // namespace vm
