// Ball goals: a ball rolling into the pool or the slide's end counts once for its task (it loses
// its tag), other objects never count, and in multiplayer nothing counts.
#include "gameplay/props/BallTrigger.h"

#include "tests/gameplay/props/PropScene.h"

#include <gtest/gtest.h>

namespace {

using vm::CatControl;
using vm::GameObject;
using vm::test::PropWorld;

TEST(BallTrigger, BallsCountOnceAtTheirGoalInSinglePlayerOnly) {
    struct Case {
        const char* name;
        bool pool;  // voda, else micTrigger
        bool single;
        const char* tag;
        int poolBalls;
        int slideBalls;
        const char* tagAfter;
    };
    const Case cases[] = {
        {"a ball into the pool", true, true, "Ball", 1, 0, "Untagged"},
        {"a ball down the slide", false, true, "Ball", 0, 1, "Untagged"},
        {"a cat into the pool", true, true, "Player", 0, 0, "Player"},
        {"a ball into the pool in multiplayer", true, false, "Ball", 0, 0, "Ball"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropWorld world("Level4", c.single);
        CatControl& cat = world.MakeCat({0, 0, -30});
        GameObject& goal = world->CreateObject("Goal");
        auto* zone = goal.AddComponent<vm::BoxCollider>();
        zone->isTrigger = true;
        zone->size = {2, 1, 2};
        if (c.pool)
            goal.AddComponent<vm::voda>();
        else
            goal.AddComponent<vm::micTrigger>();
        GameObject& ball = world->CreateObject("Ball");
        ball.tag = c.tag;
        ball.transform().localPosition = {0, 3, 0};
        ball.AddComponent<vm::SphereCollider>()->radius = 0.2f;
        ball.AddComponent<vm::Rigidbody>();

        world->RunFor(1.5f);  // falls through the goal's zone
        ball.transform().localPosition = {0, 3, 0};
        ball.GetComponent<vm::Rigidbody>()->velocity = glm::vec3(0);
        world->RunFor(1.5f);  // and again: it has lost its tag
        EXPECT_EQ(cat.ballPoolActual, c.poolBalls);
        EXPECT_EQ(cat.ballActual, c.slideBalls);
        EXPECT_EQ(ball.tag, c.tagAfter);
    }
}

}  // namespace
