// Spiders: each hit takes 20 to 49 energy, so one at 100 dies on the third to fifth hit; a dead
// spider is renamed, stops crawling, hides its bar and path, plays its death and takes no more
// hits; its proximity animation is told to stop.
#include "gameplay/props/PavoukLife.h"

#include "gameplay/props/PropLinks.h"
#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/nav/SplineFollower.h"
#include "platform/ui/Slider.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using vm::Engine;
using vm::EngineDef;
using vm::GameObject;

// Plain pointers into the engine that built the scene, so a Spider must not be used after that
// engine is gone; the seed loop below makes both afresh in each pass.
struct Spider {
    GameObject* object = nullptr;
    vm::PavoukLife* life = nullptr;
    vm::Slider* bar = nullptr;
    GameObject* barHolder = nullptr;
    vm::SplineFollower* crawl = nullptr;
    GameObject* path = nullptr;
    vm::Animation* anim = nullptr;
};

// Gives the spider everything its death touches: a bar inside a holder, a path to crawl and a
// death clip. One frame runs before it is returned, so no test hits a component that has not yet
// lived through a frame.
Spider MakeSpider(Engine& engine) {
    Spider s;
    s.object = &engine.CreateObject("araneae_tenebrae");
    s.barHolder = &engine.CreateObject("HealthBar", &s.object->transform());
    s.bar = engine.CreateObject("Slider", &s.barHolder->transform()).AddComponent<vm::Slider>();
    s.bar->SetMaxValue(100);
    s.bar->SetValue(100);
    s.path = &engine.CreateObject("Web");
    auto* spline = s.path->AddComponent<vm::Spline>();
    spline->points = {{0, 0, 0}, {5, 0, 0}};
    s.crawl = s.object->AddComponent<vm::SplineFollower>();
    s.crawl->spline = spline;
    s.anim = s.object->AddComponent<vm::Animation>();
    s.anim->AddClip({"deathNormal", 1, vm::WrapMode::ClampForever});
    // Keeps the clip from starting by itself, so a playing "deathNormal" later on proves that the
    // death started it.
    s.anim->playAutomatically = false;
    s.life = s.object->AddComponent<vm::PavoukLife>();
    s.life->slider = s.bar;
    engine.RunFrames(1);
    return s;
}

TEST(PavoukLife, ASpiderAt100DiesOnTheThirdToFifthHitEachTaking20To49) {
    int fewest = 100, most = 0, smallest = 100, largest = 0;
    // Two hits take at most 98 and five take at least 100, which bounds the count to 3 to 5. The
    // exact checks after the loop need enough seeds to meet both 20 and 49 and a death on the
    // third hit.
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        Engine engine(EngineDef{.seed = seed});
        Spider s = MakeSpider(engine);
        int hits = 0;
        bool died = false;
        // The cap ends the loop for a spider that never dies, and the assertion after it then
        // names the seed.
        while (!died && hits < 10) {
            const int before = s.life->LifeEnergy;
            died = s.life->Damage();
            ++hits;
            const int taken = before - s.life->LifeEnergy;
            smallest = std::min(smallest, taken);
            largest = std::max(largest, taken);
            // The last hit may push the energy below zero, for example 10 - 30 = -20, while the
            // bar stops at 0.
            ASSERT_EQ(s.bar->value(), std::max(0, s.life->LifeEnergy)) << "the bar shows the energy left";
            ASSERT_EQ(s.life->deadBool, s.life->LifeEnergy <= 0);
        }
        ASSERT_TRUE(died) << "seed " << seed;
        fewest = std::min(fewest, hits);
        most = std::max(most, hits);
    }
    EXPECT_EQ(fewest, 3);
    // A fifth hit needs the first four to average below 25, which is rare, so reaching five is
    // allowed but not demanded.
    EXPECT_GE(most, 4);
    EXPECT_LE(most, 5);
    EXPECT_EQ(smallest, 20);
    EXPECT_EQ(largest, 49);
}

TEST(PavoukLife, ADeadSpiderIsRenamedStopsCrawlingAndTakesNoMoreHits) {
    Engine engine;
    Spider s = MakeSpider(engine);
    while (!s.life->Damage()) {
    }
    EXPECT_EQ(s.object->name, "deadSpider");
    EXPECT_FALSE(s.barHolder->activeSelf());
    EXPECT_FALSE(s.crawl->enabled());
    EXPECT_FALSE(s.path->activeSelf());
    EXPECT_TRUE(s.anim->IsPlaying("deathNormal"));
    const glm::vec3 restingAt = s.object->transform().position();
    engine.RunFor(2);
    EXPECT_EQ(s.object->transform().position(), restingAt);

    const int energy = s.life->LifeEnergy;
    // The result reports the killing hit, not the state of being dead, so hitting a corpse gives
    // false and leaves the energy alone.
    EXPECT_FALSE(s.life->Damage()) << "dies once";
    EXPECT_EQ(s.life->LifeEnergy, energy);
}

TEST(PavoukLife, ASpiderWithoutBarPathOrClipsStillDies) {
    Engine engine;
    GameObject& o = engine.CreateObject("araneae_tenebrae");
    auto* life = o.AddComponent<vm::PavoukLife>();
    // With 1 left, even the weakest hit of 20 kills, so a single call reaches the death code with
    // no bar, path or clips set up.
    life->LifeEnergy = 1;
    engine.RunFrames(1);
    EXPECT_TRUE(life->Damage());
    EXPECT_EQ(o.name, "deadSpider");
}

}  // namespace
