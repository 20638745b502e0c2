// Legacy clips that carry part poses move the parts: keyed over one cycle, at the clip's speed,
// blended by the weights of a cross-fade, and back at rest once no playing clip poses them.
#include "platform/anim/Animation.h"

#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vm {
namespace {

constexpr float kFrame = 0.05f;

AnimationClipDef Swing(const char* name, float degrees, float length = 1) {
    // ArmL turns about x to `degrees` at mid-cycle and back.
    return {.name = name,
            .length = length,
            .wrapMode = WrapMode::Loop,
            .poseParts = {"Body/ArmL"},
            .pose = {PoseTrack{
                0, {PoseKey{0, {}}, PoseKey{0.5f, {.rotation = {degrees, 0, 0}}}, PoseKey{1, {}}}}}};
}

struct Person {
    Engine engine;
    GameObject* root = nullptr;
    Transform* arm = nullptr;
    Animation* anim = nullptr;

    Person() {
        root = &engine.CreateObject("Person");
        GameObject& body = engine.CreateObject("Body", &root->transform());
        GameObject& arm = engine.CreateObject("ArmL", &body.transform());
        arm.transform().localPosition = {0.2f, 1.3f, 0};
        this->arm = &arm.transform();
        anim = root->AddComponent<Animation>();
        anim->AddClip(Swing("Cheer", 90));
        anim->AddClip(Swing("Work_computer", -30));
        anim->AddClip({.name = "Blink", .length = 1, .wrapMode = WrapMode::Loop});
    }
    /// The arm's turn about x, read from where its up axis points.
    float ArmPitch() const {
        const glm::vec3 up = arm->localRotation * glm::vec3(0, 1, 0);
        return glm::degrees(std::atan2(up.z, up.y));
    }
    void Run(float seconds) { engine.RunFor(seconds, kFrame); }
};

TEST(AnimationPose, PlayingClipMovesItsPartAndStopRestsIt) {
    struct Case {
        const char* name;
        float speed;
        float seconds;
        float pitch;
    };
    const Case cases[] = {
        {"a quarter of the cycle", 1, 0.25f, 45},
        {"mid-cycle", 1, 0.5f, 90},
        {"twice as fast reaches mid-cycle sooner", 2, 0.25f, 90},
        {"a full cycle is back at rest", 1, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Person p;
        p.anim->Play("Cheer");
        (*p.anim)["Cheer"]->speed = c.speed;
        p.Run(c.seconds);
        // Eased between keys: a quarter of the way is half of the swing.
        EXPECT_NEAR(p.ArmPitch(), c.pitch, 3);
        EXPECT_NEAR(p.arm->localPosition.y, 1.3f, 1e-5f) << "rotation only; the rest position stays";
    }
}

TEST(AnimationPose, DisablingTheStateOrStoppingPutsThePartBackAtRest) {
    for (bool stopAll : {false, true}) {
        SCOPED_TRACE(stopAll ? "Stop" : "state disabled");
        Person p;
        p.anim->Play("Cheer");
        p.Run(0.5f);
        ASSERT_GT(p.ArmPitch(), 45);
        if (stopAll)
            p.anim->Stop();
        else
            (*p.anim)["Cheer"]->enabled = false;
        p.Run(kFrame);
        EXPECT_NEAR(p.ArmPitch(), 0, 1e-3f);
    }
}

TEST(AnimationPose, CrossFadeBlendsThePosesOfBothClips) {
    Person p;
    p.anim->Play("Cheer");
    p.Run(0.5f);  // Cheer at its top: 90
    p.anim->CrossFade("Work_computer", 1);
    (*p.anim)["Cheer"]->speed = 0;  // hold both at mid-cycle so only the weights change
    p.Run(0.5f);
    (*p.anim)["Work_computer"]->speed = 0;
    p.Run(kFrame);
    const float cheer = (*p.anim)["Cheer"]->weight;
    const float work = (*p.anim)["Work_computer"]->weight;
    ASSERT_GT(cheer, 0.2f);
    ASSERT_GT(work, 0.2f);
    // Work_computer has run half a cycle of its own: at its mid-cycle -30.
    EXPECT_NEAR(p.ArmPitch(), (90 * cheer - 30 * work) / (cheer + work), 3);
    p.engine.RunFor(2, kFrame);
    EXPECT_FALSE(p.anim->IsPlaying("Cheer"));
}

TEST(AnimationPose, AClipWithoutPosesLeavesPartsAtRestAndAMissingPartIsOneLogLine) {
    Person p;
    p.anim->AddClip({.name = "Wave",
                     .length = 1,
                     .wrapMode = WrapMode::Loop,
                     .poseParts = {"Body/ArmR"},
                     .pose = {PoseTrack{0, {PoseKey{0, {.position = {0, 1, 0}}}}}}});
    p.anim->Play("Blink");
    p.Run(0.5f);
    EXPECT_NEAR(p.ArmPitch(), 0, 1e-3f);
    p.anim->Play("Wave");
    p.Run(1);
    EXPECT_EQ(p.engine.log().Count("no part 'Body/ArmR'"), 1u);
}

}  // namespace
}  // namespace vm
