// Rigid bodies as the engine steps them: falling and resting, the fixed step, forces by mode,
// velocity writes, constraints, kinematic bodies and colliders of child objects.
#include "platform/physics/Rigidbody.h"

#include "tests/platform/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace vm {
namespace {

using test::AddBody;
using test::MakeBox;
using test::MakeFloor;
using test::MakeSphere;

// Fifty frames of this length make one second, which is where the expected speeds and distances
// below come from.
constexpr float kStep = 0.02f;

TEST(Rigidbody, DynamicBoxFallsAndComesToRestOnAStaticFloor) {
    Engine engine;
    MakeFloor(engine);
    GameObject& box = MakeBox(engine, "Box", glm::vec3(0, 3, 0), glm::vec3(1));
    Rigidbody& rb = AddBody(box);
    engine.RunFrames(25, kStep);  // half a second: still falling
    // Free fall for 0.5 s covers about 1.23 m, so y should be near 1.77. Stepped integration lands
    // about 0.05 m lower than the formula, which the 0.1 tolerance allows for.
    EXPECT_NEAR(box.transform().position().y, 3 - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_LT(rb.velocity.y, -4.0f);
    engine.RunFrames(200, kStep);
    // A box 1 m high resting on a floor whose top is at y = 0 has its centre at 0.5.
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(rb.velocity), 0.0f, 0.05f);
    EXPECT_NEAR(glm::angle(box.transform().rotation()), 0.0f, 0.01f);
}

TEST(Rigidbody, StepsOnlyAtTheFixedStepAndNotAtTimeScaleZero) {
    EngineDef def;
    def.fixedDeltaTime = 0.05f;
    Engine engine(std::move(def));
    GameObject& ball = MakeSphere(engine, "Ball", glm::vec3(0), 0.5f);
    AddBody(ball);
    // The 0.04 s is not lost: it stays in hand, and the next 0.02 s brings the total to 0.06 s,
    // enough for one fixed step.
    engine.Step(0.04f);  // less than one fixed step
    EXPECT_EQ(ball.transform().position().y, 0.0f);
    engine.Step(0.02f);  // now one step of 0.05 s
    // The velocity is updated before the position, so the first step already moves by the full g *
    // dt * dt, about 0.0245 m. The continuous formula would give half of that.
    EXPECT_NEAR(ball.transform().position().y, -9.81f * 0.05f * 0.05f, 1e-4f);
    const float y = ball.transform().position().y;
    engine.time().timeScale = 0;
    engine.RunFor(1);
    EXPECT_EQ(ball.transform().position().y, y);
}

TEST(Rigidbody, GravityIsSettableAndUseGravityOptsOut) {
    Engine engine;
    // Replaces the default gravity rather than adding to it, hence the exact zero expected for y
    // velocity further down.
    Physics::Of(engine).SetGravity(glm::vec3(0, 0, 5));
    GameObject& a = MakeSphere(engine, "A", glm::vec3(0), 0.5f);
    Rigidbody& ra = AddBody(a);
    GameObject& b = MakeSphere(engine, "B", glm::vec3(5, 0, 0), 0.5f);
    Rigidbody& rb = AddBody(b, false, 1, false);
    engine.RunFrames(50, kStep);
    // 5 m/s² over 50 steps of 0.02 s gives 5 m/s.
    EXPECT_NEAR(ra.velocity.z, 5.0f, 1e-3f);
    EXPECT_EQ(ra.velocity.y, 0.0f);
    EXPECT_EQ(rb.velocity, glm::vec3(0));
}

TEST(Rigidbody, ForceModesChangeTheVelocityByTheirOwnRule) {
    struct Case {
        ForceMode mode;
        float mass;
        float expected;  // speed after one step of 0.02 s from (10, 0, 0)
    };
    // A mass of 2 separates the modes that divide by mass from those that do not. Starting with
    // 10, the four speeds are 0.1, 0.2, 5 and 10, so no two modes can be confused.
    const Case cases[] = {
        {ForceMode::Force, 2, 10 / 2.0f * kStep},
        {ForceMode::Acceleration, 2, 10 * kStep},
        {ForceMode::Impulse, 2, 10 / 2.0f},
        {ForceMode::VelocityChange, 2, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // A fresh engine for each case keeps the speed left by one mode out of the next.
        Engine engine;
        GameObject& ball = MakeSphere(engine, "Ball", glm::vec3(0), 0.5f);
        Rigidbody& rb = AddBody(ball, false, c.mass, false);
        rb.AddForce(glm::vec3(10, 0, 0), c.mode);
        engine.Step(kStep);
        EXPECT_NEAR(rb.velocity.x, c.expected, 1e-4f);
        engine.Step(kStep);  // forces do not carry over to the next step
        EXPECT_NEAR(rb.velocity.x, c.expected, 1e-4f);
    }
}

TEST(Rigidbody, ForceAtAPointOffTheCentreAlsoTurnsTheBody) {
    Engine engine;
    GameObject& ball = MakeSphere(engine, "Ball", glm::vec3(0), 0.5f);
    Rigidbody& rb = AddBody(ball, false, 1, false);
    // The torque is the offset crossed with the impulse: (0.5, 0, 0) x (0, 0, 1) = (0, -0.5, 0),
    // hence a negative spin about y. The linear speed is still impulse over mass, 1 m/s, wherever
    // the push lands.
    rb.AddForceAtPosition(glm::vec3(0, 0, 1), glm::vec3(0.5f, 0, 0), ForceMode::Impulse);
    engine.Step(kStep);
    EXPECT_NEAR(rb.velocity.z, 1.0f, 1e-4f);
    EXPECT_LT(rb.angularVelocity.y, -0.1f);  // pushed at +x towards +z: turns clockwise seen from above
}

TEST(Rigidbody, AssignedVelocityAndFrozenAxesAreHonoured) {
    Engine engine;
    GameObject& ball = MakeSphere(engine, "Ball", glm::vec3(0), 0.5f);
    Rigidbody& rb = AddBody(ball);
    rb.constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    // The y part is there to be suppressed: with that axis frozen, neither the assigned 3 m/s nor
    // gravity may move the ball. The free x axis covers 2 m in one second.
    rb.velocity = glm::vec3(2, 3, 0);
    engine.RunFrames(50, kStep);
    EXPECT_NEAR(ball.transform().position().x, 2.0f, 1e-3f);
    EXPECT_EQ(ball.transform().position().y, 0.0f);
    rb.AddTorque(glm::vec3(0, 10, 0), ForceMode::Impulse);
    engine.Step(kStep);
    EXPECT_EQ(rb.angularVelocity, glm::vec3(0));
}

TEST(Rigidbody, KinematicBodyFollowsItsTransformAndPushesADynamicOne) {
    Engine engine;
    MakeFloor(engine);
    GameObject& paddle = MakeBox(engine, "Paddle", glm::vec3(-2, 0.5f, 0), glm::vec3(0.5f, 1, 2));
    Rigidbody& kin = AddBody(paddle, true);
    GameObject& crate = MakeBox(engine, "Crate", glm::vec3(0, 0.5f, 0), glm::vec3(1));
    AddBody(crate);
    engine.RunFrames(5, kStep);
    for (int i = 0; i < 100; ++i) {
        // Moving the transform is the only input; the body's velocity is never assigned here. It
        // is worked out from the motion, 0.03 m per 0.02 s step.
        paddle.transform().localPosition.x += 0.03f;  // 1.5 m/s
        engine.Step(kStep);
    }
    EXPECT_NEAR(paddle.transform().position().x, 1.0f, 1e-4f);  // nothing moves it back
    EXPECT_NEAR(kin.velocity.x, 1.5f, 0.01f);
    // The paddle ends at x = 1 with its leading face at 1.25, so a crate of half width 0.5 that
    // was pushed has its centre near 1.75 or beyond.
    EXPECT_GT(crate.transform().position().x, 1.5f);
}

TEST(Rigidbody, CollidersOfChildObjectsMoveWithTheBodyAsOne) {
    Engine engine;
    MakeFloor(engine);
    GameObject& table = engine.CreateObject("Table");
    table.transform().localPosition = glm::vec3(0, 2, 0);
    Rigidbody& rb = AddBody(table);
    GameObject& top = MakeBox(engine, "Top", glm::vec3(0, 0.45f, 0), glm::vec3(2, 0.1f, 2));
    // Passing false keeps the local position as given, so the offsets are relative to the table,
    // not the world.
    top.transform().SetParent(&table.transform(), false);
    for (float x : {-0.9f, 0.9f})
        for (float z : {-0.9f, 0.9f}) {
            GameObject& leg = MakeBox(engine, "Leg", glm::vec3(x, 0, z), glm::vec3(0.1f, 0.8f, 0.1f));
            leg.transform().SetParent(&table.transform(), false);
        }
    engine.RunFrames(150, kStep);
    // The top and four legs have colliders but no body of their own, and the static floor is not
    // counted either.
    EXPECT_EQ(Physics::Of(engine).bodyCount(), 1u);
    // The legs reach 0.4 below the table's origin, so that is the origin's height at rest.
    EXPECT_NEAR(table.transform().position().y, 0.4f, 0.02f);  // standing on its legs
    EXPECT_NEAR(glm::angle(table.transform().rotation()), 0.0f, 0.02f);
    EXPECT_NEAR(glm::length(rb.velocity), 0.0f, 0.05f);

    // The ray goes down the middle, clear of the legs at 0.9 to either side. The hit names the
    // child that owns the collider, but the body found on its parent.
    const auto hit = Physics::Of(engine).Raycast(glm::vec3(0, 5, 0), glm::vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject(), &top);
    EXPECT_EQ(hit->rigidbody.get(), &rb);
}

TEST(Rigidbody, RemovingTheBodyLeavesItsCollidersStatic) {
    Engine engine;
    GameObject& ball = MakeSphere(engine, "Ball", glm::vec3(0), 0.5f);
    Rigidbody& rb = AddBody(ball);
    engine.RunFrames(10, kStep);
    engine.Destroy(rb);
    engine.Step(kStep);  // the body goes at the end of this frame
    // Read after the step above, because the ball may still fall while its body lasts. From here
    // on the height must not change at all.
    const float y = ball.transform().position().y;
    engine.RunFrames(10, kStep);
    EXPECT_EQ(ball.transform().position().y, y);
    const auto hit = Physics::Of(engine).Raycast(glm::vec3(0, 5, 0), glm::vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody.get(), nullptr);
}

}  // namespace
}  // namespace vm
