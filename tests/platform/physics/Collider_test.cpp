// Colliders as content builds them and as the world sizes them: fields by name, the object's
// scale and rotation, centres, and size changes at run time.
#include "platform/physics/Collider.h"

#include "platform/content/Content.h"
#include "platform/content/PlatformTypes.h"
#include "tests/platform/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace vm {
namespace {

using test::AddBody;
using test::MakeBox;
using Json = nlohmann::json;

// Checks that collider fields, whether read from JSON or set in code, reach the physics world with
// the right shape and size. The content tests instantiate objects from JSON, then look at the log,
// the components and where bodies come to rest. The others set fields directly and measure the
// result with rays, after a SyncTransforms or an engine step has handed the change to the world.
constexpr float kStep = 0.02f;

// Wraps components in the object layout InstantiateJson reads. The position is written out as an
// array of three numbers, and the component array is moved in.
Json Object(const std::string& name, glm::vec3 at, Json components) {
    return {{"name", name},
            {"transform", {{"position", {at.x, at.y, at.z}}}},
            {"components", std::move(components)}};
}

TEST(Collider, ContentBuildsCollidersAndBodiesByName) {
    RegisterPlatformTypes();
    Engine engine;
    const Json floor =
        Object("Floor", {0, -0.5f, 0}, {{{"type", "BoxCollider"}, {"fields", {{"size", {20, 1, 20}}}}}});
    // The value 112 must arrive as RigidbodyConstraints::FreezeRotation, which is checked below.
    const Json crate = Object("Crate", {0, 2, 0},
                              {{{"type", "BoxCollider"}, {"fields", {{"size", {1, 1, 1}}}}},
                               {{"type", "Rigidbody"}, {"fields", {{"mass", 3}, {"constraints", 112}}}}});
    // The zone surrounds the spot where the crate lands, but as a trigger it must not hold the
    // crate up.
    const Json zone =
        Object("Zone", {0, 0.5f, 0},
               {{{"type", "SphereCollider"}, {"fields", {{"radius", 2}, {"isTrigger", true}}}}});
    // Includes a field the controller does not have: the object must still be built, with a log
    // line for the field.
    const Json cat =
        Object("Cat", {5, 1.1f, 0},
               {{{"type", "CharacterController"},
                 {"fields", {{"radius", 0.3}, {"height", 1}, {"slopeLimit", 65}, {"speed", 3}}}}});
    for (const Json* j : {&floor, &crate, &zone, &cat})
        ASSERT_NE(engine.content().InstantiateJson(*j, nullptr, "test"), nullptr);
    EXPECT_TRUE(engine.log().Contains("CharacterController: unknown field 'speed'"));

    engine.RunFrames(100, kStep);
    GameObject* crateObject = engine.Find("Crate");
    ASSERT_NE(crateObject, nullptr);
    // The crate falls from a centre at 2 to rest on the floor's top at y = 0, which puts its
    // centre at half its size, 0.5.
    EXPECT_NEAR(crateObject->transform().position().y, 0.5f, 0.02f);
    auto* rb = crateObject->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeRotation);
    // Floor, crate, zone and cat: the trigger and the character's capsule count as colliders too.
    EXPECT_EQ(Physics::Of(engine).colliderCount(), 4u);
    auto* cc = engine.Find("Cat")->GetComponent<CharacterController>();
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(cc->slopeLimit, 65.0f);
}

TEST(Collider, ContentValuesNoBodyCanHaveAreDefaultedWithALogLine) {
    RegisterPlatformTypes();
    Engine engine;
    // Both the direction and the mass are unusable, yet the object must be built with defaults in
    // their place.
    const Json pole = Object("Pole", {0, 0, 0},
                             {{{"type", "CapsuleCollider"}, {"fields", {{"direction", 5}, {"height", 4}}}},
                              {{"type", "Rigidbody"}, {"fields", {{"mass", -2}}}}});
    ASSERT_NE(engine.content().InstantiateJson(pole, nullptr, "test"), nullptr);
    EXPECT_TRUE(engine.log().Contains("CapsuleCollider.direction of Pole is unusable; 1 (y) is used"));
    EXPECT_TRUE(engine.log().Contains("Rigidbody.mass of Pole is -2"));
    engine.Step(kStep);
    // Upright as defaulted: a ray along x meets its side, a ray down meets its top cap at y = 2.
    const auto down = Physics::Of(engine).Raycast(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0));
    ASSERT_TRUE(down);
    // Half the height of 4 is 2. The pole's own y is added because its body may have moved during
    // the step.
    EXPECT_NEAR(down->point.y, 2 + engine.Find("Pole")->transform().position().y, 1e-3f);
}

TEST(Collider, WorldSizeFollowsScaleRotationAndCentre) {
    struct Case {
        const char* name;
        int shape;  // 0 box 1x1x1, 1 sphere r 0.5, 2 capsule r 0.5 h 2 along x
        glm::vec3 scale;
        glm::vec3 center;
        float yawDegrees;
        float expectedHitX;  // a ray from x = -10 along +x at y = z = 0
    };
    // The hit is the near face, centre minus half extent, both scaled. "box centre scaled" has its
    // centre at -1 * 2 = -2 and a half width of 0.5 * 2 = 1, which gives -3. The sphere takes 0.5
    // * 3 = 1.5 from the y scale although the ray runs along x.
    const Case cases[] = {
        {"box scaled", 0, {4, 1, 1}, {0, 0, 0}, 0, -2},
        {"box turned a quarter", 0, {4, 1, 1}, {0, 0, 0}, 90, -0.5f},
        {"box with centre", 0, {1, 1, 1}, {-1, 0, 0}, 0, -1.5f},
        {"box centre scaled", 0, {2, 1, 1}, {-1, 0, 0}, 0, -3},
        {"sphere takes the largest scale", 1, {1, 3, 1}, {0, 0, 0}, 0, -1.5f},
        {"capsule along x", 2, {1, 1, 1}, {0, 0, 0}, 0, -1},
        {"capsule stretched along its axis", 2, {2, 1, 1}, {0, 0, 0}, 0, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        GameObject& o = engine.CreateObject("Thing");
        o.transform().localScale = c.scale;
        o.transform().localRotation = glm::angleAxis(glm::radians(c.yawDegrees), glm::vec3(0, 1, 0));
        Collider* collider = nullptr;
        if (c.shape == 0) collider = o.AddComponent<BoxCollider>();
        if (c.shape == 1) collider = o.AddComponent<SphereCollider>();
        if (c.shape == 2) {
            auto* capsule = o.AddComponent<CapsuleCollider>();
            // 0 lays the capsule along x, so the ray meets its end cap and not its side.
            capsule->direction = 0;
            collider = capsule;
        }
        collider->center = c.center;
        // Hands the fields set above to the world without running a simulation step.
        Physics::Of(engine).SyncTransforms();
        const auto hit = Physics::Of(engine).Raycast(glm::vec3(-10, 0, 0), glm::vec3(1, 0, 0));
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->point.x, c.expectedHitX, 2e-3f);
    }
}

TEST(Collider, SizeAndTriggerChangesTakeEffectAtTheNextStep) {
    Engine engine;
    GameObject& o = MakeBox(engine, "Box", glm::vec3(0), glm::vec3(1));
    auto* box = o.GetComponent<BoxCollider>();
    Physics& physics = Physics::Of(engine);
    ASSERT_NEAR(physics.Raycast(glm::vec3(-10, 0, 0), glm::vec3(1, 0, 0))->distance, 9.5f, 1e-3f);
    box->size = glm::vec3(3, 1, 1);
    engine.Step(kStep);
    // Half the width grew from 0.5 to 1.5, so the ray from x = -10 is one unit shorter.
    EXPECT_NEAR(physics.Raycast(glm::vec3(-10, 0, 0), glm::vec3(1, 0, 0))->distance, 8.5f, 1e-3f);
    box->isTrigger = true;
    engine.Step(kStep);
    // The box is still in the world as a trigger; the query filter is what leaves it out.
    EXPECT_FALSE(physics.Raycast(glm::vec3(-10, 0, 0), glm::vec3(1, 0, 0), kInfinity, kAllLayers,
                                 QueryTriggers::Ignore));
    // Disabling works at once: the ray and the count below follow with no step between.
    box->SetEnabled(false);
    EXPECT_FALSE(physics.Raycast(glm::vec3(-10, 0, 0), glm::vec3(1, 0, 0)));
    EXPECT_EQ(physics.colliderCount(), 0u);
}

}  // namespace
}  // namespace vm
