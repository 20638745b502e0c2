// The warehouse fire: the cat's first entry counts the warehouse and lights one fire every 3 s
// from 1 s on; all go out 30 s after the last; later entries and entries without a cat do nothing.
#include "gameplay/props/horeni2.h"

#include "tests/gameplay/props/PropScene.h"

#include <gtest/gtest.h>

namespace {

using vm::CatControl;
using vm::GameObject;
using vm::test::PropWorld;

// Named after the component it tests; the component itself is vm::horeni2.
class horeni2 : public ::testing::Test {
protected:
    horeni2() : world("Level2") {
        cat = &world.MakeCat({0, 0, -10});
        GameObject& hall = world->CreateObject("Warehouse");
        auto* zone = hall.AddComponent<vm::BoxCollider>();
        zone->isTrigger = true;
        zone->size = {4, 2, 4};
        fire = hall.AddComponent<vm::horeni2>();
        for (int i = 0; i < 4; ++i) {
            GameObject& f = world->CreateObject("Fire" + std::to_string(i), &hall.transform());
            f.SetActive(false);
            fires.push_back(&f);
            fire->ohne.emplace_back(&f);
        }
    }

    void Walk(float z) {
        cat->transform().localPosition.z = z;
        world->RunFrames(2);
    }
    int Burning() const {
        int n = 0;
        for (GameObject* f : fires) n += f->activeSelf() ? 1 : 0;
        return n;
    }

    PropWorld world;
    CatControl* cat = nullptr;
    vm::horeni2* fire = nullptr;
    std::vector<GameObject*> fires;
};

TEST_F(horeni2, TheCatsFirstVisitLightsTheFiresOneByOneAndTheyGoOutHalfAMinuteAfterTheLast) {
    Walk(0);
    EXPECT_EQ(cat->sklad, 1);
    struct Step {
        float after;  // seconds since the previous step
        int burning;
    };
    const Step timeline[] = {
        {0.9f, 0}, {0.2f, 1}, {2.8f, 1}, {0.2f, 2}, {3, 3}, {3, 4}, {29.5f, 4}, {0.6f, 0}, {60, 0},
    };
    float at = 0;
    for (const Step& s : timeline) {
        at += s.after;
        SCOPED_TRACE(testing::Message() << "about " << at << " s after entering");
        world->RunFor(s.after);
        EXPECT_EQ(Burning(), s.burning);
    }
    EXPECT_FALSE(fire->IsInvoking("zapal"));
}

TEST_F(horeni2, ItBurnsOnlyOnce) {
    Walk(0);
    world->RunFor(50);
    Walk(-10);
    Walk(0);
    world->RunFor(5);
    EXPECT_EQ(cat->sklad, 1);
    EXPECT_EQ(Burning(), 0);
}

TEST_F(horeni2, OthersWalkingInDoNotLightIt) {
    cat->gameObject().tag = "Untagged";
    Walk(0);
    world->RunFor(5);
    EXPECT_EQ(cat->sklad, 0);
    EXPECT_EQ(Burning(), 0);
}

TEST_F(horeni2, InMultiplayerNoCatIsLinkedAndEnteringDoesNothing) {
    world.SetSingle(false);  // before the first frame, where the link would be made
    Walk(0);
    world->RunFor(5);
    EXPECT_EQ(cat->sklad, 0);
    EXPECT_EQ(Burning(), 0);
}

}  // namespace
