// House doors: the player walking into the zone opens the door, it stays open while any of the
// player's colliders is inside and shuts a moment after the last has gone (also when that collider
// was switched off in the zone, which sends no exit); others do not open it.
#include "platform/nav/Door.h"

#include "tests/platform/physics/PhysicsScene.h"

#include <gtest/gtest.h>

namespace {

using vm::Engine;
using vm::GameObject;
using vm::test::AddBody;
using vm::test::MakeBox;
using vm::test::MakeSphere;

// Named after the component it tests; the component itself is vm::Door.
class Door : public ::testing::Test {
protected:
    Door() {
        GameObject& frame = MakeBox(engine, "DoorZone", glm::vec3(0), glm::vec3(2, 2, 2), true);
        leaf = &engine.CreateObject("Leaf", &frame.transform());
        door = frame.AddComponent<vm::Door>();
        door->leaf = leaf;
        door->closeDelay = 1;
        door->swingSeconds = 0.5f;
        player = &MakeSphere(engine, "CatBody", glm::vec3(-5, 0, 0), 0.3f);
        player->tag = "Player";
        AddBody(*player, true);
    }

    void MoveTo(GameObject& o, float x) {
        o.transform().localPosition.x = x;
        engine.RunFrames(2);
    }
    float LeafAngle() const { return glm::degrees(glm::angle(leaf->transform().localRotation)); }

    Engine engine;
    vm::Door* door = nullptr;
    GameObject* leaf = nullptr;
    GameObject* player = nullptr;
};

TEST_F(Door, OpensForThePlayerAndShutsAfterTheDelayOnceItHasGone) {
    MoveTo(*player, 0);
    EXPECT_TRUE(door->isOpen());
    engine.RunFor(0.6f);
    EXPECT_NEAR(LeafAngle(), 90, 0.5f);

    MoveTo(*player, -5);
    engine.RunFor(0.8f);
    EXPECT_TRUE(door->isOpen()) << "still within the delay";
    engine.RunFor(0.4f);
    EXPECT_FALSE(door->isOpen());
    engine.RunFor(0.6f);
    EXPECT_NEAR(LeafAngle(), 0, 0.5f);
}

TEST_F(Door, ComingBackDuringTheDelayKeepsItOpen) {
    MoveTo(*player, 0);
    MoveTo(*player, -5);
    engine.RunFor(0.7f);
    MoveTo(*player, 0);
    engine.RunFor(2);
    EXPECT_TRUE(door->isOpen());
}

TEST_F(Door, StaysOpenWhileAnyOfThePlayersCollidersIsInside) {
    GameObject& second = MakeSphere(engine, "CatTail", glm::vec3(-5, 0, 0), 0.3f);
    second.tag = "Player";
    AddBody(second, true);
    MoveTo(*player, 0);
    MoveTo(second, 0.5f);
    MoveTo(*player, -5);
    engine.RunFor(2);
    EXPECT_TRUE(door->isOpen());
    MoveTo(second, -5);
    engine.RunFor(1.2f);
    EXPECT_FALSE(door->isOpen());
}

TEST_F(Door, APlayerColliderSwitchedOffInsideCountsAsGone) {
    MoveTo(*player, 0);
    player->SetActive(false);
    engine.RunFor(1.2f);
    EXPECT_FALSE(door->isOpen());
}

TEST_F(Door, OtherObjectsDoNotOpenIt) {
    player->tag = "Ball";
    MoveTo(*player, 0);
    engine.RunFor(1);
    EXPECT_FALSE(door->isOpen());
    EXPECT_NEAR(LeafAngle(), 0, 1e-3f);
}

}  // namespace
