// The sign zone: a sign landing in it counts once for the billboard task and loses its tag;
// other objects do not count; without a linked cat the player's is used in single player, and in
// multiplayer nothing is counted.
#include "gameplay/props/padajiciCedule.h"

#include "tests/gameplay/props/PropScene.h"

#include <gtest/gtest.h>

namespace {

using vm::CatControl;
using vm::GameObject;
using vm::test::PropWorld;

TEST(padajiciCedule, ASignLandingInTheZoneCountsOnce) {
    struct Case {
        const char* name;
        const char* tag;
        bool linked;
        bool single;
        int signs;
        const char* tagAfter;
    };
    const Case cases[] = {
        {"a sign", "cedule", true, true, 1, "Untagged"},
        {"a box", "ObjectZem", true, true, 0, "ObjectZem"},
        {"a sign placed without a link", "cedule", false, true, 1, "Untagged"},
        {"a sign without a link in multiplayer", "cedule", false, false, 0, "Untagged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropWorld world("Level1", c.single);
        CatControl& cat = world.MakeCat({0, 0, -30});
        GameObject& floor = world->CreateObject("SignZone");
        auto* zone = floor.AddComponent<vm::BoxCollider>();
        zone->isTrigger = true;
        zone->size = {3, 0.5f, 3};
        auto* counter = floor.AddComponent<vm::padajiciCedule>();
        if (c.linked) counter->kocka = &cat;
        GameObject& sign = world->CreateObject("Billboard");
        sign.tag = c.tag;
        sign.transform().localPosition = {0, 2, 0};
        sign.AddComponent<vm::BoxCollider>()->size = {1, 0.6f, 0.1f};
        sign.AddComponent<vm::Rigidbody>();
        world->RunFor(1.5f);
        sign.transform().localPosition = {0, 2, 0};
        sign.GetComponent<vm::Rigidbody>()->velocity = glm::vec3(0);
        world->RunFor(1.5f);
        EXPECT_EQ(cat.cedule, c.signs);
        EXPECT_EQ(sign.tag, c.tagAfter);
        EXPECT_EQ(world->log().Contains("no cat linked"), !c.single);
    }
}

}  // namespace
