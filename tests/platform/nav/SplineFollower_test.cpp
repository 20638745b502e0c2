// Followers move at their speed along the path: looping, turning back at the ends or stopping at
// the end, facing the way they go, and standing still while disabled.
#include "platform/nav/SplineFollower.h"

#include "platform/core/Engine.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// Sets up a straight path from x = 0 to 4 and a follower on an object of its own, so that at speed
// 1 seconds and distance are the same number. Spline, mode and speed are set before a frame runs;
// a test then runs the engine and reads the follower's transform. The pointers lead to objects the
// engine made, so they are good only as long as the Rig. Tests that need the path under the
// walker, or no path, build their scene by hand.
struct Rig {
    Engine engine;
    Spline* path = nullptr;
    SplineFollower* follower = nullptr;
    GameObject* spider = nullptr;

    explicit Rig(FollowMode mode, float speed = 1) {
        path = engine.CreateObject("Path").AddComponent<Spline>();
        path->points = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}};
        spider = &engine.CreateObject("Spider");
        follower = spider->AddComponent<SplineFollower>();
        follower->spline = path;
        follower->mode = mode;
        follower->speed = speed;
    }
};

TEST(SplineFollower, EndsOfThePathByMode) {
    struct Case {
        const char* name;
        FollowMode mode;
        float seconds;
        float x;         // where the follower stands then
        float forwardX;  // which way it faces
        bool finished;
    };
    // The path is 4 long and the speed 1. Looping for 5 seconds gives 5 - 4 = 1. Ping-pong at 5
    // seconds is one past the end, so back at 3 and facing -x; at 9.5 seconds a full round of 8
    // leaves 1.5, heading +x again.
    const Case cases[] = {
        {"loop wraps to the start", FollowMode::Loop, 5, 1, 1, false},
        {"ping-pong turns back at the end", FollowMode::PingPong, 5, 3, -1, false},
        {"ping-pong turns again at the start", FollowMode::PingPong, 9.5f, 1.5f, 1, false},
        {"once stops at the end", FollowMode::Once, 5, 4, 1, true},
        {"once on its way", FollowMode::Once, 2, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.mode);
        rig.engine.RunFor(c.seconds);
        const Transform& t = rig.spider->transform();
        EXPECT_NEAR(t.position().x, c.x, 0.05f);
        EXPECT_NEAR(t.forward().x, c.forwardX, 0.05f);
        EXPECT_EQ(rig.follower->finished(), c.finished);
    }
}

TEST(SplineFollower, StandsStillWhileDisabledAndGoesOnFromWhereItStopped) {
    Rig rig(FollowMode::Loop);
    rig.engine.RunFor(1);
    rig.follower->SetEnabled(false);
    const float stoppedAt = rig.spider->transform().position().x;
    rig.engine.RunFor(2);
    EXPECT_EQ(rig.spider->transform().position().x, stoppedAt);
    rig.follower->SetEnabled(true);
    rig.engine.RunFor(1);
    // One unit on, not three: the two seconds spent disabled are not made up.
    EXPECT_NEAR(rig.spider->transform().position().x, stoppedAt + 1, 0.05f);
}

TEST(SplineFollower, FollowsThePathInWorldSpaceWhenThePathObjectMoves) {
    // Speed 0 leaves the place to distance alone: 2 along the path, moved by 10 in z, is (2, 0,
    // 10) in the world.
    Rig rig(FollowMode::Loop, 0);
    rig.follower->distance = 2;
    rig.path->transform().localPosition = {0, 0, 10};
    rig.engine.RunFrames(1);
    EXPECT_NEAR(rig.spider->transform().position().z, 10, 1e-3f);
    EXPECT_NEAR(rig.spider->transform().position().x, 2, 0.05f);
}

TEST(SplineFollower, APathLaidOutUnderTheWalkerStaysWhereItWasLaidOut) {
    Engine engine;
    GameObject& spider = engine.CreateObject("Spider");
    spider.transform().localPosition = {0, 0, 5};
    GameObject& web = engine.CreateObject("Web", &spider.transform());
    auto* path = web.AddComponent<Spline>();
    path->points = {{0, 0, 0}, {4, 0, 0}};
    auto* follower = spider.AddComponent<SplineFollower>();
    follower->spline = path;
    follower->mode = FollowMode::Once;
    engine.RunFor(3);
    EXPECT_NEAR(spider.transform().position().x, 3, 0.05f) << "a path dragged along would run away";
    EXPECT_NEAR(spider.transform().position().z, 5, 1e-3f);
    // The web is a child of the walker, so keeping its world position means that it is not carried
    // along by its parent.
    EXPECT_EQ(web.transform().position(), glm::vec3(0, 0, 5));
}

TEST(SplineFollower, WithoutAPathItStaysWhereItIs) {
    Engine engine;
    GameObject& o = engine.CreateObject("Spider");
    o.transform().localPosition = {5, 0, 5};
    o.AddComponent<SplineFollower>();
    engine.RunFor(1);
    EXPECT_EQ(o.transform().position(), glm::vec3(5, 0, 5));
}

}  // namespace
}  // namespace vm
