// The view helpers: the follow camera's pull-in and its limits, physics that wakes near the cat,
// facing the camera, hiding after a showing, spinning, and the developer key log.
#include "gameplay/cameras/ViewHelpers.h"

#include "platform/core/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "tests/gameplay/cat/CatLevel.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace vm {
namespace {

using test::CatLevel;

/// A rig high above the cat's floor with the follow camera 0.6 behind it, looking along +z.
struct Rig {
    CatLevel level;
    GameObject* rig = nullptr;
    kamera* cam = nullptr;
    // The camera is a child of the rig, so its local position is its offset from the rig and the
    // length of that offset is the follow distance: {0, 0, -0.6} starts at 0.6.
    explicit Rig(const char* scene) : level(scene) {
        level.Begin();
        rig = &level.engine->CreateObject("CameraRig");
        rig->transform().localPosition = {0, 10, 0};
        GameObject& camera = level.engine->CreateObject("FollowCamera", &rig->transform());
        camera.transform().localPosition = {0, 0, -0.6f};
        cam = camera.AddComponent<kamera>();
    }
    // Puts a thin wall across the line from rig to camera, at the rig's height of 10. The box is
    // 0.02 deep, so the face towards the rig lies 0.01 nearer than z: a wall at -0.45 is met at
    // 0.44. The collider is added after the step, so callers must run frames before the wall can
    // count.
    GameObject& Wall(float z, const char* tag = "Untagged") {
        GameObject& wall = level.engine->CreateObject("Wall");
        wall.tag = tag;
        wall.transform().localPosition = {0, 10, z};
        level.engine->Step(test::kCatFrame);
        wall.AddComponent<BoxCollider>()->size = {2, 2, 0.02f};
        return wall;
    }
    float Distance() { return glm::length(cam->transform().localPosition); }
};

TEST(FollowCamera, PullsInWithinItsLimitsOnlyInTheShop) {
    struct Case {
        const char* what;
        float wallZ;  ///< 0 for no wall
        // Whether the camera is told that it touches the shelves before the run.
        bool shelves;
        float expected;
    };
    // The walls at -0.2 are met at 0.19, nearer than both near limits, so those two rows end on
    // the limit itself: 0.55 without shelves, 0.35 with them.
    const Case cases[] = {
        {"a clear view keeps the far limit", 0, false, 0.6f},
        {"a wall close behind stops at the near limit", -0.2f, false, 0.55f},
        {"shelves let it come nearer", -0.2f, true, 0.35f},
        {"a wall between the limits is where it stops", -0.45f, true, 0.44f},
        {"a wall beyond the far limit is not in the way", -2, false, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r("Level1");
        if (c.wallZ != 0) r.Wall(c.wallZ);
        // The shelf exists in every row, so rows with and without shelves differ by the trigger
        // call alone and not by what stands in the scene.
        GameObject& shelf = r.level.Prop("Shelf", "regaly");
        if (c.shelves) r.cam->OnTriggerEnter(*shelf.GetComponent<Collider>());
        r.level.Run(3);
        EXPECT_NEAR(r.cam->distance(), c.expected, 0.015f);
        EXPECT_NEAR(r.Distance(), c.expected, 0.015f);
        // The 0.015 tolerance above would let the camera slip past a limit, for example to 0.54
        // when 0.55 is the nearest allowed. These bounds leave a thousandth.
        EXPECT_GE(r.Distance(), c.shelves ? 0.35f - 1e-3f : 0.55f - 1e-3f);
        EXPECT_LE(r.Distance(), 0.6f + 1e-3f);
    }
}

TEST(FollowCamera, LeavingTheShelvesRestoresTheNearLimit) {
    Rig r("Level1");
    r.Wall(-0.2f);
    GameObject& shelf = r.level.Prop("Shelf", "regaly");
    r.cam->OnTriggerEnter(*shelf.GetComponent<Collider>());
    EXPECT_FLOAT_EQ(r.cam->minDistance, 0.35f);
    r.cam->OnTriggerExit(*shelf.GetComponent<Collider>());
    EXPECT_FLOAT_EQ(r.cam->minDistance, 0.55f);
    r.level.Run(3);
    EXPECT_NEAR(r.Distance(), 0.55f, 0.01f);
}

// Here the physics must report the contact by itself; the handlers are not called directly as in
// the tests above.
TEST(FollowCamera, ShelvesTouchingTheCameraInTheShopSetTheNearLimit) {
    Rig r("Level1");
    // Under the cat's capsule, as the cat's content puts it: its trigger moves with the cat.
    r.rig->transform().SetParent(&r.level.root->transform(), false);
    r.rig->transform().localPosition = {0, 0.3f, 0};
    r.level.Frames(2);
    GameObject& shelf = r.Wall(-0.6f, "regaly");
    // World space is needed because the camera now hangs under the cat. This also replaces the z
    // given to Wall, which is used here for its tag and box.
    shelf.transform().SetPosition(r.cam->transform().position());
    r.level.Frames(5);
    EXPECT_FLOAT_EQ(r.cam->minDistance, 0.35f);
    // Lifting the shelf far above the cat ends the contact while the object stays alive, so the
    // limit has to come back through the trigger exit.
    shelf.transform().localPosition = {0, 30, -0.6f};
    r.level.Frames(5);
    EXPECT_FLOAT_EQ(r.cam->minDistance, 0.55f);
}

TEST(FollowCamera, TheCatItFollowsIsNeverInTheWay) {
    Rig r("Level1");
    // The rig inside the cat, as the cat's content puts it.
    r.rig->transform().SetParent(&r.level.root->transform(), false);
    r.rig->transform().localPosition = {0, 0.3f, 0};
    GameObject& tail = r.level.engine->CreateObject("Tail", &r.level.root->transform());
    tail.transform().localPosition = {0, 0.3f, -0.3f};
    // The box spans z -0.4 to -0.2 at the rig's own height, right on the line to the camera.
    // Treated as an obstacle it would pull the camera in to 0.55, which the 0.01 tolerance below
    // tells apart from 0.6.
    tail.AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
    r.level.Run(3);
    EXPECT_NEAR(r.Distance(), 0.6f, 0.01f);
}

TEST(FollowCamera, KeepsItsPlaceOutsideTheShop) {
    Rig r("Level5");
    r.Wall(-0.2f);
    r.level.Run(2);
    // The same wall brings the camera to 0.55 in Level1. The comparison is exact because here the
    // position must not be touched at all.
    EXPECT_EQ(r.cam->transform().localPosition, glm::vec3(0, 0, -0.6f));
}

TEST(ViewHelpers, PhysicsWakesOnlyWhileTheCatIsNear) {
    CatLevel level;
    level.Begin();
    GameObject& zone = level.Prop("Zone");
    // The zone has no children yet, so the bodies to wake cannot be gathered at this moment.
    zone.AddComponent<Optimal>();
    GameObject& child = level.engine->CreateObject("Crate", &zone.transform());
    auto* body = child.AddComponent<Rigidbody>();
    // Starting kinematic gives the first entry something to leave alone: the untagged object must
    // not clear the flag, the one tagged Player must.
    body->isKinematic = true;
    level.engine->CreateObject("Plain", &zone.transform());  // no body: skipped
    GameObject& other = level.Prop("Dog", "Untagged");
    auto* optimal = zone.GetComponent<Optimal>();
    optimal->OnTriggerEnter(*other.GetComponent<Collider>());
    EXPECT_TRUE(body->isKinematic);
    GameObject& cat = level.Prop("CatBody", "Player");
    optimal->OnTriggerEnter(*cat.GetComponent<Collider>());
    EXPECT_FALSE(body->isKinematic);
    optimal->OnTriggerExit(*cat.GetComponent<Collider>());
    EXPECT_TRUE(body->isKinematic);
}

TEST(ViewHelpers, HideAfterActiveHidesFourSecondsAfterEachShowing) {
    CatLevel level;
    level.Begin();
    GameObject& sign = level.engine->CreateObject("Sign");
    sign.AddComponent<HideAfterActive>();
    // 3.9 s is just short of the four seconds and the next 0.2 s passes them, at 4.1 s.
    level.Run(3.9f);
    EXPECT_TRUE(sign.activeSelf());
    level.Run(0.2f);
    EXPECT_FALSE(sign.activeSelf());

    sign.SetActive(true);
    level.Run(2);
    sign.SetActive(false);
    sign.SetActive(true);  // shown again: the earlier hide must not cut this showing short
    // Counted from the first showing, the hide would fall 2 s into this one. Three seconds in, the
    // sign must still be visible; at 4.1 s it must be gone.
    level.Run(3);
    EXPECT_TRUE(sign.activeSelf());
    level.Run(1.1f);
    EXPECT_FALSE(sign.activeSelf());
}

TEST(ViewHelpers, SpinsAtAHundredDegreesASecondAndFacesTheCamera) {
    CatLevel level;
    level.Begin();
    GameObject& wheel = level.engine->CreateObject("Wheel");
    wheel.AddComponent<Rotate>();
    GameObject& cam = level.engine->CreateObject("Main");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>();
    cam.transform().SetEulerAngles({10, 30, 0});
    GameObject& board = level.engine->CreateObject("Board");
    board.AddComponent<SimpleFaceCamera>()->fixedRotation = {0, 180, 0};
    // One frame lets the components act before the first direction is read.
    level.Frames(1);
    const glm::vec3 f0 = wheel.transform().forward();
    level.Run(0.5f);
    const glm::vec3 f1 = wheel.transform().forward();
    // Half a second at 100 degrees a second is 50 degrees. Rounding can push the dot product of
    // two unit vectors slightly above 1, where acos gives NaN, hence the clamp. The 1.5 degree
    // tolerance equals 0.015 s of spin.
    EXPECT_NEAR(glm::degrees(std::acos(glm::clamp(glm::dot(f0, f1), -1.0f, 1.0f))), 50, 1.5);
    const glm::vec3 facing = board.transform().forward();
    const glm::vec3 camera = cam.transform().forward();
    // Turned round by the offset, with the camera's pitch kept: the two look 2 x 10 degrees apart
    // from straight at each other.
    EXPECT_NEAR(glm::dot(facing, camera), -std::cos(glm::radians(20.0f)), 1e-3);
}

TEST(ViewHelpers, TheKeyLogWritesSpaceWhileHeldAndAaPerPressOfG) {
    CatLevel level;
    level.Begin();
    auto* keys = level.engine->CreateObject("Keys").AddComponent<screenshots>();
    Input& input = Input::Of(*level.engine);
    // Held for three frames, the key must count once. The frame after the release lets the log see
    // the key up, so that the second press is a new one and the counter reaches 2.
    input.SetKey(KeyCode::G, true);
    level.Frames(3);
    input.SetKey(KeyCode::G, false);
    level.Frames(1);
    input.SetKey(KeyCode::G, true);
    level.Frames(1);
    EXPECT_EQ(keys->counter(), 2);
    EXPECT_TRUE(level.engine->log().Contains("aa"));
    input.SetKey(KeyCode::Space, true);
    level.Frames(1);
    EXPECT_TRUE(level.engine->log().Contains("space"));
}

TEST(ViewHelpers, TheMouseCameraTurnsWithTheRightButtonZoomsWithTheWheelAndResetsWithTheMiddle) {
    CatLevel level;
    level.Begin();
    GameObject& parent = level.engine->CreateObject("CameraP");
    GameObject& view = level.engine->CreateObject("View", &parent.transform());
    view.tag = "MainCamera";
    view.transform().localPosition = {0, 1, -2};
    auto* camera = view.AddComponent<Camera>();
    camera->fieldOfView = 60;
    level.engine->CreateObject("Aid").AddComponent<test_mera_ch>();
    Input& input = Input::Of(*level.engine);
    // Yaw of the parent in degrees, 0 along +z and positive towards +x. The parent is measured
    // because the turn is applied there, while the zoom changes the camera on its child.
    const auto heading = [&parent] {
        const glm::vec3 f = parent.transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    };
    // Sets the starting point of the pointer, so that the next move is a known 30 pixels right and
    // 60 along y.
    input.MouseMove({200, 200});
    level.Frames(1);
    input.MouseMove({230, 260});  // without the right button the view stays
    level.Frames(1);
    EXPECT_NEAR(heading(), 0, 1e-3);
    // Pressed where the pointer already is, so the press itself adds no movement to the 30 pixels
    // that follow.
    input.MouseDown(1, {230, 260});
    input.MouseMove({260, 200});  // 30 pixels right: 3 on the axis, 30 degrees; up and down do nothing
    level.Frames(1);
    EXPECT_NEAR(heading(), 30, 1e-2);
    input.MouseUp(1, {260, 200});
    input.MouseScroll(-1);  // one notch towards the user: 0.1 on the axis, 2 degrees narrower
    level.Frames(1);
    EXPECT_NEAR(camera->fieldOfView, 58, 1e-3);
    // 100 notches would take 200 degrees off the 58 that are left; the limit holds the view at 10.
    input.MouseScroll(-100);
    level.Frames(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 10) << "never below 10 degrees";
    // The middle button undoes both changes at once: the field of view goes from 10 back to the 60
    // it started with, and the heading from 30 back to 0.
    input.MouseDown(2, {260, 200});
    level.Frames(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
    EXPECT_NEAR(heading(), 0, 1e-3);
}

}  // namespace
}  // namespace vm
