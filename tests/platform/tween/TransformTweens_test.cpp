// The transform helpers: moves and scales reach their ends on one axis only, rotations turn the
// short way, spin past 360° or add to the current rotation, and all die with their object.
#include "platform/tween/TransformTweens.h"

#include "platform/core/Engine.h"
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace vm {
namespace {

constexpr float kEps = 1e-4f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, kEps);
    EXPECT_NEAR(actual.y, expected.y, kEps);
    EXPECT_NEAR(actual.z, expected.z, kEps);
}

/// Same rotation: q and -q are the same turn.
void ExpectSameRotation(const glm::quat& actual, const glm::vec3& expectedDegrees) {
    // The dot product of two unit quaternions is the cosine of half the angle between them, and
    // the absolute value accepts both signs. Near 1 the cosine is flat, so kEps lets through a
    // difference of roughly 1.6 degrees.
    EXPECT_NEAR(std::abs(glm::dot(actual, glm::quat(glm::radians(expectedDegrees)))), 1.0f, kEps)
        << "angles " << glm::degrees(glm::eulerAngles(actual)).z;
}

TEST(TransformTweens, MovesAndScalesChangeOnlyWhatTheyName) {
    Engine engine;
    Transform& t = engine.CreateObject("Form").transform();
    // Distinct x and z values, so that a move on y which reset either of them would be noticed.
    t.localPosition = {3, 0, 7};
    DOLocalMoveY(t, -1100, 0.5f).SetEase(Ease::OutQuint);
    DOScale(t, 0, 0.3f).SetUpdate(true);
    DOScaleZ(engine.CreateObject("Other").transform(), 2, 0.3f);

    engine.Step(0.25f);
    EXPECT_NEAR(t.localPosition.y, -1100 * (1 - 1.0f / 32), 1e-2);  // OutQuint halfway
    // At 0.5 s the move ends exactly, while the 0.3 s scales are already over and have to hold
    // their end values.
    engine.Step(0.25f);
    ExpectNear(t.localPosition, {3, -1100, 7});
    ExpectNear(t.localScale, {0, 0, 0});
    ExpectNear(engine.Find("Other")->transform().localScale, {1, 1, 2});
}

TEST(TransformTweens, EulerRotationTurnsTheWayItsModeSays) {
    struct Case {
        const char* name;
        float fromZ;
        float toZ;
        RotateMode mode;
        float quarterZ;  // tells the direction apart from its mirror image
        float halfwayZ;
        float endZ;
    };
    // The first two rows both turn by +20 degrees: 170 to -170 passes 180, and 350, which is the
    // same as -10, passes 0. FastBeyond360 keeps the full -540 and so is at -135 after a quarter.
    // LocalAxisAdd makes two whole turns from 45 and is back at its start angle at both the
    // halfway and the end check, so only the quarter check sees it elsewhere.
    const Case cases[] = {
        {"fast takes the short way over 180", 170, -170, RotateMode::Fast, 175, 180, -170},
        {"fast from 350 to 10 turns forwards", 350, 10, RotateMode::Fast, -5, 0, 10},
        {"beyond 360 spins through every degree", 0, -540, RotateMode::FastBeyond360, -135, -270, -540},
        {"local axis add turns by the angle", 45, -720, RotateMode::LocalAxisAdd, 45 - 180, 45 - 360, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Transform& t = engine.CreateObject("Wheel").transform();
        t.SetLocalEulerAngles({0, 0, c.fromZ});
        DOLocalRotate(t, {0, 0, c.toZ}, 1, c.mode).SetEase(Ease::Linear);
        engine.Step(0.25f);
        ExpectSameRotation(t.localRotation, {0, 0, c.quarterZ});
        engine.Step(0.25f);
        ExpectSameRotation(t.localRotation, {0, 0, c.halfwayZ});
        engine.Step(0.5f);
        ExpectSameRotation(t.localRotation, {0, 0, c.endZ});
    }
}

TEST(TransformTweens, RelativeRotationAddsToTheStartAngles) {
    Engine engine;
    Transform& t = engine.CreateObject("Wheel").transform();
    t.SetLocalEulerAngles({0, 0, 90});
    // Relative makes -1530 an offset from 90, so the end is -1440, four whole turns, and halfway
    // is 90 - 765 = -675, the same as 45. Taken as an absolute target, halfway would be -720, the
    // same as 0.
    DOLocalRotate(t, {0, 0, -1530}, 4, RotateMode::FastBeyond360).SetRelative().SetEase(Ease::InOutCubic);
    engine.Step(2);
    ExpectSameRotation(t.localRotation, {0, 0, 90 - 765});
    engine.Step(2);
    ExpectSameRotation(t.localRotation, {0, 0, 90 - 1530});
}

TEST(TransformTweens, TweensOfAnObjectStopWhenItIsDestroyedOrTheirTransformIsKilled) {
    Engine engine;
    Tweens& tweens = Tweens::Of(engine);
    GameObject& gone = engine.CreateObject("Gone");
    GameObject& kept = engine.CreateObject("Kept");
    DOScale(gone.transform(), 3, 1);
    DOLocalMove(gone.transform(), {1, 1, 1}, 1);
    // Endless, so it cannot finish by itself and must be the one tween still counted after the
    // other object is gone.
    DORotate(kept.transform(), {0, 0, 20}, 1).SetLoops(-1, LoopType::Yoyo);
    engine.Step(0.25f);

    engine.Destroy(gone);
    engine.Step(0.25f);
    // Covers the rest of the second in which the two tweens of the destroyed object would have
    // gone on writing.
    engine.RunFor(1);  // touching the destroyed transform would trip the address sanitizer
    EXPECT_EQ(tweens.ActiveCount(), 1u);

    EXPECT_TRUE(tweens.IsTweening(kept.transform()));
    // Tweens made by the helpers have the transform as their target, which is why it can be used
    // to find and kill them.
    EXPECT_EQ(tweens.KillTweensOf(kept.transform()), 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace vm
