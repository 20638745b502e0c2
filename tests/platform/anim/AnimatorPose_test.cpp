// Part poses of animator states: parts move by their state's keys, cross-fades blend two states'
// poses, a state that leaves a part out returns it to rest, attached objects ride along, and
// faulty tracks are left out with a line.
#include "platform/anim/Animator.h"

#include "platform/core/Engine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vm {
namespace {

using nlohmann::json;

constexpr float kFrame = 0.25f;

json Key(float t, json position, json rotation = json::array({0, 0, 0})) {
    return {{"t", t}, {"position", std::move(position)}, {"rotation", std::move(rotation)}};
}

/// "Walk" (1 s loop) swings Leg about x from -40 to 40 degrees and back and lifts Head 0.1 at its
/// middle; "Sit" (1 s, once) lowers Head 0.2 and leaves Leg out. "go" switches, with a 0.5 s fade.
json PoseController() {
    const json walk = {
        {"name", "Walk"},
        {"length", 1},
        {"loop", true},
        {"pose",
         {{{"part", "Leg"},
           {"keys",
            {Key(0, {0, 0, 0}, {-40, 0, 0}), Key(0.5, {0, 0, 0}, {40, 0, 0}),
             Key(1, {0, 0, 0}, {-40, 0, 0})}}},
          {{"part", "Head"}, {"keys", {Key(0, {0, 0, 0}), Key(0.5, {0, 0.1, 0}), Key(1, {0, 0, 0})}}}}}};
    const json sit = {{"name", "Sit"},
                      {"length", 1},
                      {"loop", false},
                      {"pose", {{{"part", "Head"}, {"keys", {Key(0, {0, 0, 0}), Key(1, {0, -0.2, 0})}}}}}};
    const json transition = {{"from", "Walk"},
                             {"to", "Sit"},
                             {"duration", 0.5},
                             {"conditions", json::array({{{"param", "go"}, {"mode", "If"}}})}};
    const json layer = {{"defaultState", "Walk"},
                        {"states", json::array({walk, sit})},
                        {"transitions", json::array({transition})}};
    return {{"parameters", json::array({{{"name", "go"}, {"type", "Bool"}}})},
            {"layers", json::array({layer})}};
}

struct PoseScene {
    Engine engine;
    Animator* animator = nullptr;
    Transform* leg = nullptr;
    Transform* head = nullptr;
    Transform* hat = nullptr;
    std::vector<std::string> warnings;

    explicit PoseScene(const json& controller = PoseController()) {
        GameObject& cat = engine.CreateObject("Cat");
        GameObject& legObject = engine.CreateObject("Leg");
        legObject.transform().SetParent(&cat.transform(), false);
        legObject.transform().localPosition = {0.1f, 0.2f, 0.3f};
        GameObject& headObject = engine.CreateObject("Head");
        headObject.transform().SetParent(&cat.transform(), false);
        headObject.transform().localPosition = {0, 0.5f, 0.2f};
        GameObject& hatObject = engine.CreateObject("Hat");
        hatObject.transform().SetParent(&headObject.transform(), false);
        hatObject.transform().localPosition = {0, 0.1f, 0};
        leg = &legObject.transform();
        head = &headObject.transform();
        hat = &hatObject.transform();
        animator = cat.AddComponent<Animator>();
        animator->SetController(AnimatorController::FromJson(
            controller, "test", [this](const std::string& w) { warnings.push_back(w); }));
    }
    void Frames(int n = 1) { engine.RunFrames(n, kFrame); }
    /// The leg's swing about x, in degrees.
    float LegSwing() const { return glm::degrees(glm::eulerAngles(leg->localRotation).x); }
};

TEST(AnimatorPose, PartsFollowTheStateKeysThroughTheCycle) {
    PoseScene s;
    s.Frames();  // entered this frame: holds time 0
    EXPECT_NEAR(s.LegSwing(), -40, 0.01);
    EXPECT_NEAR(s.head->localPosition.y, 0.5f, 1e-5);
    s.Frames();  // t = 0.25: halfway between the keys, eased
    EXPECT_NEAR(s.LegSwing(), 0, 0.01);
    EXPECT_NEAR(s.head->localPosition.y, 0.55f, 1e-5);
    s.Frames();  // t = 0.5
    EXPECT_NEAR(s.LegSwing(), 40, 0.01);
    EXPECT_NEAR(s.head->localPosition.y, 0.6f, 1e-5);
    // A part keeps its own rest place under the offset, and what hangs on it moves with it.
    EXPECT_NEAR(s.leg->localPosition.z, 0.3f, 1e-6);
    EXPECT_NEAR(s.hat->position().y, 0.7f, 1e-5);
    s.Frames(2);  // t = 1.0 wraps to the start of the loop
    EXPECT_NEAR(s.LegSwing(), -40, 0.01);
}

TEST(AnimatorPose, ACrossFadeBlendsTheTwoPosesAndALeftOutPartReturnsToRest) {
    PoseScene s;
    s.Frames(3);  // Walk at t = 0.5: leg at 40, head up 0.1
    s.animator->SetBool("go", true);
    s.Frames();  // the fade starts; Walk goes on to 0.75, Sit holds its start
    s.Frames();  // halfway through the fade: Walk at t = 1.0 (head at rest), Sit at 0.25
    const float sitHead = 0.5f - 0.2f * (0.25f * 0.25f * (3 - 2 * 0.25f));
    EXPECT_NEAR(s.head->localPosition.y, 0.5f * 0.5f + sitHead * 0.5f, 1e-4);
    EXPECT_NEAR(s.LegSwing(), -40 * 0.5f, 0.05);  // Walk's -40 halfway to Sit's rest
    s.Frames(4);
    EXPECT_EQ(s.animator->GetCurrentStateName(0), "Sit");
    EXPECT_NEAR(s.LegSwing(), 0, 0.01);
    EXPECT_NEAR(s.head->localPosition.y, 0.3f, 1e-5);  // Sit holds its last key
}

TEST(AnimatorPose, DisablingTheAnimatorPutsThePartsBackAtRest) {
    PoseScene s;
    s.Frames(3);
    ASSERT_NE(s.head->localPosition.y, 0.5f);
    s.animator->SetEnabled(false);
    EXPECT_FLOAT_EQ(s.head->localPosition.y, 0.5f);
    EXPECT_NEAR(s.LegSwing(), 0, 1e-4);
}

TEST(AnimatorPose, FaultyTracksAreLeftOutAndAMissingPartIsSkipped) {
    json c = PoseController();
    json& pose = c["layers"][0]["states"][0]["pose"];
    pose.push_back({{"part", "Tail"}, {"keys", {Key(0, {0, 1, 0})}}});  // no such part
    pose.push_back({{"part", "Leg"}, {"keys", {Key(0, {0, 1, 0})}}});   // a second track
    pose.push_back(
        {{"part", "Ear"}, {"keys", {{{"t", 2}}, {{"t", 0.5}, {"position", {1, 2}}}}}});  // no good key
    pose.push_back({{"keys", json::array()}});                                           // no part
    PoseScene s(c);
    EXPECT_EQ(s.warnings.size(), 5u) << ::testing::PrintToString(s.warnings);
    s.Frames(3);
    EXPECT_NEAR(s.LegSwing(), 40, 0.01);  // the first Leg track is the one played
    EXPECT_NEAR(s.head->localPosition.y, 0.6f, 1e-5);
}

TEST(AnimatorPose, SampleHoldsOutsideItsKeysAndEasesBetweenThem) {
    const std::vector<PoseKey> keys{{0.2f, {{0, 1, 0}}}, {0.6f, {{0, 3, 0}}}};
    struct Case {
        float t;
        float y;
    } cases[] = {{0.0f, 1}, {0.2f, 1}, {0.3f, 1 + 2 * 0.15625f}, {0.4f, 2}, {0.6f, 3}, {1.0f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(SamplePose(keys, c.t).position.y, c.y, 1e-5);
    }
    EXPECT_EQ(SamplePose({}, 0.5f).scale, glm::vec3(1.0f));
}

}  // namespace
}  // namespace vm
