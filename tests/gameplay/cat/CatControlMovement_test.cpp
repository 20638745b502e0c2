// The cat's movement on a real capsule and floor: gravity until the first jump, the jump and its
// lock, landing, the run build-up, backward walking, the skate's speed, the same pace at any frame
// rate, and the way back into a level the cat has fallen out of.
#include "gameplay/cat/CatControl.h"

#include "tests/gameplay/cat/CatLevel.h"

#include "gameplay/scenes/GameScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vm {
namespace {

using test::CatLevel;

/// Runs frames until the cat has landed from its jump (at most `limit`); the frames it took.
int FramesUntilLanded(CatLevel& level, int limit = 600) {
    for (int f = 1; f <= limit; ++f) {
        level.Frames(1);
        if (!level.cat->skokk) return f;
    }
    return -1;
}

TEST(CatControl, GravityKeepsAccumulatingOnTheGroundUntilTheFirstJump) {
    CatLevel level("Level5");
    level.Begin();
    level.Frames(60);
    ASSERT_TRUE(level.cat->controller->isGrounded());
    const float before = level.cat->moveDirection.y;
    EXPECT_LT(before, -2.0f) << "the ground value was set before any jump";
    level.Frames(1);
    EXPECT_LT(level.cat->moveDirection.y, before);

    level.cat->skok();
    level.Frames(1);
    EXPECT_FLOAT_EQ(level.cat->moveDirection.y, 13.2f) << "the jump replaces what gravity gathered";
    ASSERT_GT(FramesUntilLanded(level), 0);
    level.Frames(2);
    EXPECT_FLOAT_EQ(level.cat->moveDirection.y, -2.0f) << "after a landing the ground holds the cat";
}

TEST(CatControl, AJumpAddsLessInTheShop) {
    struct Case {
        const char* level;
        float speed;
    };
    for (const Case c : {Case{"Level1", 12.0f}, Case{"Level2", 13.2f}, Case{"Level5", 13.2f}}) {
        SCOPED_TRACE(c.level);
        CatLevel level(c.level);
        level.Begin();
        level.cat->skok();
        EXPECT_FLOAT_EQ(level.cat->jumpSpeedNew, c.speed);
        EXPECT_EQ(level.state(), "A_jump_start");
        EXPECT_TRUE(level.animator().GetBool("skok"));
    }
}

TEST(CatControl, TheJumpLockHoldsUntilLanding) {
    CatLevel level("Level5");
    level.Begin();
    level.Frames(5);
    level.cat->skok();
    level.Frames(3);
    const float rootY = level.root->transform().position().y;
    EXPECT_GT(rootY, 0.05f) << "the cat did not leave the ground";

    // The release of the button: only re-arms while locked.
    level.cat->skakani = false;
    level.cat->skok();
    EXPECT_TRUE(level.cat->skakani);
    EXPECT_FLOAT_EQ(level.cat->silaSkoku, 1.0f);
    EXPECT_FLOAT_EQ(level.cat->jumpSpeedNew, 13.2f);

    ASSERT_GT(FramesUntilLanded(level), 0);
    EXPECT_FALSE(level.cat->skokkk);
    EXPECT_FALSE(level.cat->skakani);
    EXPECT_FLOAT_EQ(level.cat->jumpSpeedNew, 6.0f);
    EXPECT_FALSE(level.animator().GetBool("skok"));
    // The jump start had played out, so the cat landed from "A_jump_idle".
    EXPECT_TRUE(level.cat->skakani2);
    EXPECT_TRUE(level.animator().GetBool("JumpDown"));

    level.cat->skok();  // a release after landing jumps again
    EXPECT_TRUE(level.cat->skokk);
    EXPECT_FLOAT_EQ(level.cat->jumpSpeedNew, 13.2f);
}

TEST(CatControl, ClearingTheLockAllowsAJumpInTheAir) {
    CatLevel level("Level5");
    level.Begin();
    level.cat->skok();
    level.cat->skok3();
    EXPECT_FALSE(level.cat->skokkk);
    EXPECT_FLOAT_EQ(level.cat->jumpSpeedNew, 6.0f);
    level.cat->skok();
    EXPECT_FLOAT_EQ(level.cat->jumpSpeedNew, 13.2f);
}

TEST(CatControl, AChargedJumpFiresAtFullChargeOnTheGround) {
    CatLevel level("Level5");
    level.Begin();
    level.Frames(3);
    level.cat->zacatekSkok();
    EXPECT_NEAR(level.cat->silaSkoku, 0.24f, 1e-5f);
    EXPECT_NEAR(level.hud().jumpImg->fillAmount(), 0.24f, 1e-5f);
    for (int i = 0; i < 4; ++i) level.cat->zacatekSkok();
    EXPECT_TRUE(level.cat->skokk);
    EXPECT_FLOAT_EQ(level.hud().jumpImg->fillAmount(), 0.0f);
    level.cat->zacatekSkok();  // locked now
    EXPECT_FLOAT_EQ(level.cat->silaSkoku, 0.0f);
}

TEST(CatControl, TheRunBuildsUpBeyondSixTenthsAndFallsBackBelow) {
    CatLevel level("Level5");
    level.Begin();
    EXPECT_FLOAT_EQ(level.cat->speedCoefficient, 1.0f) << "kept in range from the first frame";
    level.stick().Hold({0, 1});
    EXPECT_TRUE(level.cat->movement);
    level.Frames(10);
    EXPECT_NEAR(level.cat->speedCoefficient, 1.0f + 10 * 0.6f * 0.02f, 1e-4f);
    level.Frames(131);  // 1.7 / (0.6 × 0.02) = 141.7 frames to the top
    EXPECT_LT(level.cat->speedCoefficient, 2.7f);
    level.Frames(1);
    EXPECT_FLOAT_EQ(level.cat->speedCoefficient, 2.7f);
    EXPECT_EQ(level.state(), "A_run");
    EXPECT_FLOAT_EQ(level.animator().speed, 1.6f);

    level.stick().Hold({0, 0.6f});
    level.Frames(10);
    EXPECT_NEAR(level.cat->speedCoefficient, 2.7f - 10 * 0.6f * 0.02f, 1e-4f);
    level.Frames(200);
    EXPECT_FLOAT_EQ(level.cat->speedCoefficient, 1.0f);
    EXPECT_FLOAT_EQ(level.animator().speed, 0.8f);
}

TEST(CatControl, BackwardInputWalksBackAtTheSameFactor) {
    CatLevel level("Level5");
    level.Begin();
    level.stick().Hold({0, -1});
    level.Frames(30);
    EXPECT_LT(level.root->transform().position().z, -0.5f);
    EXPECT_FLOAT_EQ(level.cat->speedCoefficient, 1.0f);
    // 30 frames of 1.2 × 1 × the step.
    EXPECT_NEAR(level.root->transform().position().z, -30 * 0.02f * 1.2f, 0.01f);
}

TEST(CatControl, TheSkateIsFasterAndLeavesTheWalkAnimationAlone) {
    CatLevel level("Level3");
    level.Begin();
    GameObject& under = level.engine->CreateObject("CatSkate");
    under.SetActive(false);
    GameObject& board = level.Prop("Board", "skate1", {3, 0.1f, 3});
    level.cat->skateObjekty = {&under, nullptr};
    level.Enter(board);
    level.cat->nasednoutNaSkate();
    EXPECT_TRUE(level.cat->naSkatu);
    EXPECT_FLOAT_EQ(level.cat->axisYSpeed, 2.0f);
    EXPECT_TRUE(under.activeSelf());
    EXPECT_FALSE(board.activeSelf());
    EXPECT_FALSE(level.skateShown(0));
    EXPECT_TRUE(level.skateShown(1));

    level.cat->pohyb();
    EXPECT_TRUE(level.cat->movement);
    EXPECT_FALSE(level.animator().GetBool("pohyb"));

    level.root->transform().SetPosition({1, 0.02f, 2});
    level.cat->sesednoutZeSkate();
    EXPECT_FALSE(level.cat->naSkatu);
    EXPECT_FLOAT_EQ(level.cat->axisYSpeed, 1.2f);
    EXPECT_FALSE(under.activeSelf());
    EXPECT_TRUE(board.activeSelf());
    EXPECT_FLOAT_EQ(board.transform().position().x, 1.0f);
    EXPECT_FLOAT_EQ(board.transform().position().z, 2.0f);
    EXPECT_TRUE(level.skateShown(1)) << "a dismount leaves the skate-out button to the trigger";
}

TEST(CatControl, InMultiplayerTheSkateIsLeftToTheNetworkedCat) {
    CatLevel level("Level3", 2);
    level.Begin();
    level.Enter(level.Prop("Board", "skate2"));
    level.cat->nasednoutNaSkate();
    EXPECT_FALSE(level.cat->naSkatu);
    EXPECT_FLOAT_EQ(level.cat->axisYSpeed, 1.2f);
}

/// What the same input does at one frame rate: the walk's distance, the jump's height and the turn.
struct Motion {
    float distance = 0;  ///< 2 s with the stick forward
    float peak = 0;      ///< the jump's height above the ground it left
    float airtime = 0;   ///< seconds from the jump to the landing
    float turned = 0;    ///< degrees in 1 s with the stick fully right
};

float Heading(const Transform& t) {
    const glm::vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

Motion MeasureAt(float hz) {
    const float frame = 1.0f / hz;
    CatLevel level("Level5");
    level.Begin();
    level.engine->RunFor(0.5f, frame);
    Transform& root = level.root->transform();
    Motion m;

    const glm::vec3 from = root.position();
    level.stick().Hold({0, 1});
    level.engine->RunFor(2.0f, frame);
    level.stick().Release();
    const glm::vec3 walked = root.position() - from;
    m.distance = std::hypot(walked.x, walked.z);

    level.engine->RunFor(0.5f, frame);
    const float ground = root.position().y;
    level.cat->skok();
    for (int f = 0; f < static_cast<int>(3 * hz) && (level.cat->skokk || f == 0); ++f) {
        level.engine->Step(frame);
        m.peak = std::max(m.peak, root.position().y - ground);
        m.airtime += frame;
    }
    EXPECT_FALSE(level.cat->skokk) << "the cat has not landed at " << hz << " Hz";

    const float heading = Heading(root);
    level.stick().Hold({1, 0});
    level.engine->RunFor(1.0f, frame);
    m.turned = Heading(root) - heading;
    return m;
}

// The display's rate must not change the game: a 144 Hz screen would otherwise make the cat run
// and turn 2.4 times as fast and jump higher than the 60 Hz one the movement is tuned on.
TEST(CatControl, WalksJumpsAndTurnsAlikeAtAnyFrameRate) {
    const Motion at60 = MeasureAt(60);
    EXPECT_GT(at60.distance, 3.0f);
    EXPECT_GT(at60.peak, 1.5f);
    EXPECT_NEAR(at60.turned, 30 * 0.02f * 60, 0.5f) << "speed 30 x the fixed step, 60 times a second";
    for (const float hz : {30.0f, 144.0f, 40.0f}) {
        SCOPED_TRACE(testing::Message() << hz << " Hz");
        const Motion m = MeasureAt(hz);
        EXPECT_NEAR(m.distance, at60.distance, at60.distance * 0.02f);
        EXPECT_NEAR(m.peak, at60.peak, at60.peak * 0.02f);
        EXPECT_NEAR(m.airtime, at60.airtime, 1.5f / 30) << "gravity pulls as fast";
        EXPECT_NEAR(m.turned, at60.turned, at60.turned * 0.02f);
    }
}

TEST(CatControl, APausedLevelHoldsTheCatStill) {
    CatLevel level("Level5");
    level.Begin();
    level.Frames(30);
    const glm::vec3 at = level.root->transform().position();
    const float heading = Heading(level.root->transform());
    level.engine->time().timeScale = 0;
    level.stick().Hold({1, 1});
    level.Frames(60);
    EXPECT_FLOAT_EQ(level.root->transform().position().x, at.x);
    EXPECT_FLOAT_EQ(level.root->transform().position().z, at.z);
    EXPECT_FLOAT_EQ(Heading(level.root->transform()), heading);
}

// However the cat leaves a level (over a wall, off an edge), falling for good would leave the
// run unfinishable: once it is well below where it started it is put back there.
TEST(CatControl, ACatThatFallsOutOfTheLevelIsBackAtItsStart) {
    struct Case {
        const char* what;
        glm::vec3 put;  // where the cat is put once it has started
        bool walk;      // with the stick held forward (towards +x)
        bool back;
    };
    const Case cases[] = {
        {"walks off the edge of the floor", {29.8f, 0.02f, 0}, true, true},
        {"far below the floor", {3, -20, 3}, false, true},
        {"stands on a high shelf", {-5, 3.02f, -5}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CatLevel level("Level5");
        GameObject& shelf = level.engine->CreateObject("Shelf");
        shelf.transform().localPosition = {-5, 1.5f, -5};
        shelf.AddComponent<BoxCollider>()->size = {1, 3, 1};
        level.root->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        level.Begin();
        const glm::vec3 start = level.root->transform().position();
        const glm::quat heading = level.root->transform().rotation();
        level.root->transform().SetPosition(c.put);
        if (c.walk) level.stick().Hold({0, 1});
        for (int f = 0; f < 180 && !level.engine->log().Contains("fell out of"); ++f) level.Frames(1);
        const glm::vec3 now = level.root->transform().position();
        if (c.back) {
            ASSERT_TRUE(level.engine->log().Contains("fell out of Level5"));
            EXPECT_LT(glm::length(now - start), 0.1f) << now.x << " " << now.y << " " << now.z;
            EXPECT_NEAR(std::fabs(glm::dot(level.root->transform().rotation(), heading)), 1.0f, 1e-4f);
            EXPECT_GT(level.cat->moveDirection.y, -2.0f) << "the fall's speed is gone";
        } else {
            EXPECT_GT(now.y, 2.9f) << "the shelf is part of the level";
            EXPECT_FALSE(level.engine->log().Contains("fell out of"));
        }
    }
}

TEST(CatControl, TheOfficeCatHasASmallerCapsule) {
    CatLevel office("Level2");
    EXPECT_FLOAT_EQ(office.cat->controller->height, 0.45f);
    EXPECT_FLOAT_EQ(office.cat->controller->slopeLimit, 65.0f);
    CatLevel house("Level5");
    EXPECT_FLOAT_EQ(house.cat->controller->height, 0.6f);
}

}  // namespace
}  // namespace vm
