// The character capsule's Move against floors, walls, thin walls, steps and slopes, its grounded
// state through a jump, triggers in its way and dynamic bodies it walks into.
#include "platform/physics/CharacterController.h"

#include "tests/platform/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace vm {
namespace {

using test::AddBody;
using test::MakeBox;
using test::MakeCharacter;
using test::MakeFloor;
using test::Probe;

// Walks a character capsule through small scenes, each built afresh, and checks position,
// collision flags and grounded state after repeated Move calls. A Move acts on the Transform at
// once, so the tests of walls, steps and jumps never step the engine. Where callbacks or dynamic
// bodies matter, an engine step follows each Move, because contacts are dispatched and bodies
// moved there. The expected positions are worked out from the scene's faces, the capsule's radius
// and its skinWidth.
constexpr float kStep = 0.02f;
// This is -0.04 units, a distance and not a speed, because Move takes the displacement of one
// call.
constexpr float kGravityStep = -2.0f * kStep;  // what a walking game adds each frame

// The Transform sits at the capsule's centre, so half the height comes off. A capsule of height 2
// made with its feet at 0 has its centre at 1 + skinWidth, and this returns y = skinWidth.
glm::vec3 Feet(const CharacterController& cc) {
    return cc.transform().position() - glm::vec3(0, cc.height / 2, 0);
}

TEST(CharacterController, WalksAlongAFloorAtItsHeightAndStaysGrounded) {
    Engine engine;
    MakeFloor(engine);
    CharacterController& cc = MakeCharacter(engine, glm::vec3(0));
    const float startY = cc.transform().position().y;
    for (int i = 0; i < 50; ++i) {
        const CollisionFlags flags = cc.Move(glm::vec3(0.1f, kGravityStep, 0));
        // ASSERT stops at the first bad move, and the index in the message tells which one it was.
        ASSERT_TRUE(HasFlag(flags, CollisionFlags::Below)) << "move " << i;
        ASSERT_FALSE(HasFlag(flags, CollisionFlags::Sides)) << "move " << i;
    }
    // 50 moves of 0.1 make 5.0, so walking on the floor may cost no forward distance.
    EXPECT_NEAR(cc.transform().position().x, 5.0f, 1e-3f);
    // Unstopped, the downward parts would add up to 50 * -0.04 = -2 units.
    EXPECT_NEAR(cc.transform().position().y, startY, 0.01f);
    EXPECT_TRUE(cc.isGrounded());
}

TEST(CharacterController, SlidesAlongAWallItMeetsAtFortyFiveDegrees) {
    Engine engine;
    MakeFloor(engine);
    MakeBox(engine, "Wall", glm::vec3(2.5f, 1, 0), glm::vec3(1, 2, 40));  // face at x = 2
    CharacterController& cc = MakeCharacter(engine, glm::vec3(0));
    // About 0.0707 along x and the same along z. The centre gets to x = 1.5 after some 21 of the
    // 100 moves and slides for the rest.
    const glm::vec3 step = glm::normalize(glm::vec3(1, 0, 1)) * 0.1f;
    // Declared outside the loop because the expected z below needs the final count, 100.
    int moves = 0;
    for (; moves < 100; ++moves) cc.Move(step + glm::vec3(0, kGravityStep, 0));
    const glm::vec3 at = cc.transform().position();
    // With a radius of 0.5 the centre may not pass x = 1.5. The next check bounds the gap from the
    // other side, so stopping well short of the wall fails too.
    EXPECT_LE(at.x, 2.0f - cc.radius + 1e-3f);
    EXPECT_GT(at.x, 2.0f - cc.radius - cc.skinWidth - 0.02f);
    // Along the wall it keeps the whole of its sideways part: no sticking, no bouncing back.
    EXPECT_NEAR(at.z, step.z * moves, 0.05f);
    // Every move pushes into the wall again, so the last one must still report the side contact.
    EXPECT_TRUE(HasFlag(cc.collisionFlags(), CollisionFlags::Sides));
}

TEST(CharacterController, NeverPassesThroughAThinWallHoweverFast) {
    struct Case {
        const char* name;
        float perMove;
        int moves;
    };
    const Case cases[] = {
        {"one long move", 40.0f, 1}, {"fast frames", 1.5f, 20}, {"touching then pushing", 0.3f, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        MakeFloor(engine);
        // The pane is 0.02 thick with its near face at x = 2.99. Every case moves farther than
        // that in one call, so comparing only start and end positions could miss it. It is 2 high
        // and 10 wide, which leaves a capsule of height 1 no way over or around.
        MakeBox(engine, "Pane", glm::vec3(3, 1, 0), glm::vec3(0.02f, 2, 10));
        CharacterController& cc = MakeCharacter(engine, glm::vec3(0), 0.3f, 1);
        for (int i = 0; i < c.moves; ++i) cc.Move(glm::vec3(c.perMove, kGravityStep, 0));
        // The limit for the centre is 2.99 - 0.3 = 2.69, whatever the length of the move.
        EXPECT_LT(cc.transform().position().x, 3.0f - 0.01f - cc.radius + 1e-3f);
    }
}

TEST(CharacterController, ClimbsStepsAndSlopesOnlyUpToItsLimits) {
    struct Case {
        const char* name;
        float slope;  // degrees; 0: a step of `height`
        float height;
        bool climbs;
    };
    // The cases lie on both sides of the limits set below: 44 and 50 degrees around a slopeLimit
    // of 45, and 0.2 and 0.5 around a stepOffset of 0.3.
    const Case cases[] = {
        {"30 degree ramp", 30, 0, true},
        {"44 degree ramp", 44, 0, true},
        {"50 degree ramp", 50, 0, false},
        {"60 degree ramp", 60, 0, false},
        {"step below the step offset", 0, 0.2f, true},
        {"step above the step offset", 0, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        MakeFloor(engine);
        if (c.slope > 0) {
            // A long thin slab tilted about z, its lower edge buried in the floor near x = 2.
            GameObject& ramp = MakeBox(engine, "Ramp", glm::vec3(0), glm::vec3(8, 0.2f, 6));
            const float a = glm::radians(c.slope);
            // A positive turn about z lifts the +x end, so walking towards +x leads uphill.
            ramp.transform().localRotation = glm::angleAxis(a, glm::vec3(0, 0, 1));
            // The centre is half the slab's length of 8 up the slope from its lower end at (2,
            // -0.1). At 30 degrees that puts it near (5.46, 1.9).
            ramp.transform().localPosition = glm::vec3(2 + 4 * std::cos(a), 4 * std::sin(a) - 0.1f, 0);
        } else {
            // Spans x = 2 to 6 and stands on the floor, since its centre is at half its height.
            MakeBox(engine, "Step", glm::vec3(4, c.height / 2, 0), glm::vec3(4, c.height, 6));
        }
        CharacterController& cc = MakeCharacter(engine, glm::vec3(0), 0.4f, 1.6f);
        cc.slopeLimit = 45;
        cc.stepOffset = 0.3f;
        const float startY = cc.transform().position().y;
        // Unhindered this covers 120 * 0.05 = 6 units, well past the obstacle's start at x = 2.
        for (int i = 0; i < 120; ++i) cc.Move(glm::vec3(0.05f, kGravityStep, 0));
        const float risen = cc.transform().position().y - startY;
        if (c.climbs) {
            // The 0.2 step must lift the capsule by at least 0.18; a ramp must lift it by more
            // than 0.5.
            EXPECT_GT(risen, c.slope > 0 ? 0.5f : c.height - 0.02f);
            EXPECT_GT(cc.transform().position().x, 3.0f);
        } else {
            // A blocked capsule must neither creep upwards nor get far beyond the obstacle's foot.
            EXPECT_LT(risen, 0.05f);
            EXPECT_LT(cc.transform().position().x, 2.5f);
        }
    }
}

TEST(CharacterController, IsNotGroundedThroughAJumpAndIsGroundedAgainAfterLanding) {
    Engine engine;
    MakeFloor(engine);
    CharacterController& cc = MakeCharacter(engine, glm::vec3(0));
    // The capsule starts a skin above the floor, so a few downward moves give it ground contact
    // before the jump.
    for (int i = 0; i < 5; ++i) cc.Move(glm::vec3(0, kGravityStep, 0));
    ASSERT_TRUE(cc.isGrounded());

    float vy = 6;
    bool sawApex = false;
    int airborne = 0;
    // The cap of 200 ends the loop even if the capsule never lands; the checks after it then fail.
    for (int i = 0; i < 200; ++i) {
        const float before = vy;
        vy -= 9.81f * kStep;
        cc.Move(glm::vec3(0.02f, vy * kStep, 0));
        // True on one frame only, when the speed changes sign. Each frame takes off 0.1962, so 6
        // runs out on the 31st.
        if (before > 0 && vy <= 0) {
            sawApex = true;
            EXPECT_FALSE(cc.isGrounded()) << "at the top of the jump";
        }
        // Also ends the loop if the capsule never leaves the ground, and then sawApex stays false
        // and the test fails.
        if (cc.isGrounded()) break;
        ++airborne;
    }
    EXPECT_TRUE(sawApex);
    EXPECT_TRUE(cc.isGrounded());
    // Up and down again takes 12 / 0.1962, about 61 frames.
    EXPECT_NEAR(airborne, 2 * 6 / (9.81f * kStep), 3);
    EXPECT_NEAR(Feet(cc).y, cc.skinWidth, 0.02f);
}

TEST(CharacterController, WalksThroughTriggersAndItAndTheCollidersItCarriesReportThem) {
    Engine engine;
    std::vector<std::string> journal;
    MakeFloor(engine);
    Probe(MakeBox(engine, "Zone", glm::vec3(2, 1, 0), glm::vec3(1, 2, 4), true), journal);
    CharacterController& cc = MakeCharacter(engine, glm::vec3(0), 0.3f, 1);
    // The cat's model rides on the capsule with a trigger of its own and no body.
    GameObject& model = test::MakeSphere(engine, "Model", glm::vec3(0, 0, 0.1f), 0.2f, true);
    // Passing false keeps the local position, so the model ends up 0.1 from the capsule's centre.
    model.transform().SetParent(&cc.transform(), false);
    Probe(model, journal);
    for (int i = 0; i < 40; ++i) {
        // Move comes before Step so that the step's dispatch sees the new position.
        cc.Move(glm::vec3(0.1f, kGravityStep, 0));
        engine.Step(kStep);
    }
    // The full 40 * 0.1 = 4 units: the trigger did not hold the capsule back.
    EXPECT_NEAR(cc.transform().position().x, 4.0f, 1e-3f);
    std::vector<std::string> edges;
    // The number of Stay lines depends on how many frames the overlap lasts, so only the enters
    // and exits are compared.
    for (const std::string& line : journal)
        if (line.find("Stay") == std::string::npos) edges.push_back(line);
    // The capsule's radius of 0.3 exceeds the model's 0.2, so the cat enters first and leaves
    // last. The cat has no probe and writes no lines of its own.
    EXPECT_EQ(edges, (std::vector<std::string>{"Zone.TriggerEnter(Cat)", "Zone.TriggerEnter(Model)",
                                               "Model.TriggerEnter(Zone)", "Zone.TriggerExit(Model)",
                                               "Model.TriggerExit(Zone)", "Zone.TriggerExit(Cat)"}));
}

TEST(CharacterController, ComesToRestInACornerWithoutJitter) {
    Engine engine;
    MakeFloor(engine);
    MakeBox(engine, "WallX", glm::vec3(2.5f, 1, 0), glm::vec3(1, 2, 10));
    MakeBox(engine, "WallZ", glm::vec3(0, 1, 2.5f), glm::vec3(10, 2, 1));
    CharacterController& cc = MakeCharacter(engine, glm::vec3(0), 0.4f, 1.6f);
    // About (0.123, 0, 0.086) per move. The slower z part needs some 19 moves to reach 1.6, so 60
    // moves end in the corner.
    const glm::vec3 push = glm::normalize(glm::vec3(1, 0, 0.7f)) * 0.15f;
    for (int i = 0; i < 60; ++i) cc.Move(push + glm::vec3(0, kGravityStep, 0));
    const glm::vec3 rest = cc.transform().position();
    EXPECT_LE(rest.x, 2.0f - cc.radius + 1e-3f);
    EXPECT_LE(rest.z, 2.0f - cc.radius + 1e-3f);
    EXPECT_GT(rest.x, 2.0f - cc.radius - cc.skinWidth - 0.02f);
    EXPECT_GT(rest.z, 2.0f - cc.radius - cc.skinWidth - 0.02f);
    for (int i = 0; i < 30; ++i) {
        cc.Move(push + glm::vec3(0, kGravityStep, 0));
        // Compared with the fixed rest position and not with the previous move, so a slow drift
        // fails as well as a jitter.
        EXPECT_LT(glm::length(cc.transform().position() - rest), 1e-4f) << "move " << i;
        EXPECT_TRUE(cc.isGrounded());
    }
}

TEST(CharacterController, IgnoresItsOwnChildrensCollidersAndPushesDynamicBodies) {
    Engine engine;
    MakeFloor(engine);
    CharacterController& cc = MakeCharacter(engine, glm::vec3(0), 0.3f, 1);
    // Half its side is 0.75, so it encloses the capsule. A Move that counted it as an obstacle
    // would start inside it.
    GameObject& whiskers = MakeBox(engine, "Whiskers", glm::vec3(0), glm::vec3(1.5f));
    whiskers.transform().SetParent(&cc.transform(), false);
    AddBody(whiskers, true);
    GameObject& crate = MakeBox(engine, "Crate", glm::vec3(2, 0.25f, 0), glm::vec3(0.5f));
    AddBody(crate, false, 0.2f);
    // Lets the crate settle before its start position is read.
    engine.RunFrames(10, kStep);
    const float crateStart = crate.transform().position().x;
    for (int i = 0; i < 100; ++i) {
        cc.Move(glm::vec3(0.04f, kGravityStep, 0));
        // The crate is simulated, so it needs the step to travel after it has been pushed.
        engine.Step(kStep);
    }
    EXPECT_GT(cc.transform().position().x, 2.0f);                  // not stuck on its own whiskers
    EXPECT_GT(crate.transform().position().x, crateStart + 1.0f);  // the crate went ahead
}

TEST(CharacterController, ABodyItRunsIntoFeelsTheSpeedOfTheImpact) {
    struct Case {
        float speed;
    };
    // Two speeds, so that a fixed or unscaled velocity cannot pass both.
    for (const Case c : {Case{2}, Case{4}}) {
        SCOPED_TRACE(c.speed);
        Engine engine;
        MakeFloor(engine);
        CharacterController& cc = MakeCharacter(engine, glm::vec3(0), 0.3f, 1);
        GameObject& vase = MakeBox(engine, "Vase", glm::vec3(3, 0.3f, 0), glm::vec3(0.4f, 0.6f, 0.4f));
        AddBody(vase, false, 2);
        std::vector<std::string> journal;
        test::ContactProbe& probe = Probe(vase, journal);
        engine.RunFrames(10, kStep);
        // Drops what was recorded while the vase settled on the floor, so the loop starts from an
        // empty list.
        probe.enters.clear();
        // The enters may include contacts other than the cat's, which is why the record is then
        // looked up by name. At speed 2 the gap of 2.5 units takes about 63 of the 100 moves.
        for (int i = 0; i < 100 && probe.enters.size() < 2; ++i) {
            cc.Move(glm::vec3(c.speed * kStep, kGravityStep, 0));
            engine.Step(kStep);
        }
        const test::ContactProbe::Enter* hit = nullptr;
        // Iterates by reference because hit keeps the element's address; a copy would be gone
        // after its turn of the loop.
        for (const auto& e : probe.enters)
            if (e.other == "Cat") hit = &e;
        ASSERT_NE(hit, nullptr);
        EXPECT_NEAR(glm::length(hit->relativeVelocity), c.speed, 0.1f * c.speed);
        EXPECT_GT(hit->relativeVelocity.x, 0);  // the other side (the cat) moves towards +x
    }
}

TEST(CharacterController, RemovingTheControllerLeavesTheCollidersItCarriedStatic) {
    Engine engine;
    std::vector<std::string> journal;
    Probe(MakeBox(engine, "Zone", glm::vec3(0), glm::vec3(4), true), journal);
    // The centre is at about y = -0.5, inside the zone that reaches from -2 to 2, so no Move is
    // needed to touch it.
    CharacterController& cc = MakeCharacter(engine, glm::vec3(0, -1, 0), 0.3f, 1);
    GameObject& model = test::MakeSphere(engine, "Model", glm::vec3(0), 0.2f, true);
    model.transform().SetParent(&cc.transform(), false);
    Probe(model, journal);
    engine.Step(kStep);
    ASSERT_EQ(journal.size(), 3u);  // the zone meets the capsule and the model, the model the zone
    journal.clear();
    engine.Destroy(cc);
    engine.Step(kStep);  // the capsule goes at the end of this frame
    // Discards the lines of the frame in which the capsule still existed.
    journal.clear();
    engine.Step(kStep);
    // The model is a static trigger now: two static colliders do not touch, so the pair ends.
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone.TriggerExit(Model)", "Model.TriggerExit(Zone)"}));
    journal.clear();
    // The exit is reported once, and no Stay may follow it.
    engine.RunFrames(3, kStep);
    EXPECT_TRUE(journal.empty());
}

TEST(CharacterController, MoveOnAnInactiveControllerDoesNothing) {
    Engine engine;
    CharacterController& cc = MakeCharacter(engine, glm::vec3(0));
    cc.SetEnabled(false);
    const glm::vec3 before = cc.transform().position();
    EXPECT_EQ(cc.Move(glm::vec3(1, 0, 0)), CollisionFlags::None);
    // Exact equality is meant here: a refused Move may not touch the position even by a rounding
    // error.
    EXPECT_EQ(cc.transform().position(), before);
    EXPECT_TRUE(engine.log().Contains("inactive controller"));
}

}  // namespace
}  // namespace vm
