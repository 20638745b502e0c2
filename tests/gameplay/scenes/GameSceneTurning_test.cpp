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

// A sixth of a second turns the player as far at any frame rate: as a 60 Hz frame turns it by the
// fixed step, ten of them by speed 30 x 0.02 x 10 degrees.
TEST(GameScene, TurnsThePlayerAsFarAtAnyFrameRate) {
    struct Case {
        int hz;
        float axis;
        float degrees;
    };
    for (const Case c : {Case{60, 1, 6}, Case{30, 1, 6}, Case{144, 1, 6}, Case{60, -0.5f, -3}}) {
        SCOPED_TRACE(c.hz);
        CatLevel level("Level5");
        level.Begin();
        level.stick().Hold({c.axis, 0});
        const glm::quat start = level.root->transform().rotation();
        level.engine->RunFrames(c.hz / 6, 1.0f / static_cast<float>(c.hz));
        const glm::quat turned = glm::inverse(start) * level.root->transform().rotation();
        const glm::vec3 euler = glm::degrees(glm::eulerAngles(turned));
        EXPECT_NEAR(euler.y, c.degrees, 0.01f);
        EXPECT_NEAR(euler.x, 0, 0.01f);
    }
}

}  // namespace
}  // namespace vm
