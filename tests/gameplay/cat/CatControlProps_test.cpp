// The cat's rows that reach props: a spider killed by the cat's hits counts once, a touched
// balloon bursts or flies, a touched meal is not counted again when it breaks.
#include "gameplay/props/Destructible.h"
#include "gameplay/props/PavoukLife.h"
#include "gameplay/props/balonekBum.h"
#include "tests/gameplay/cat/CatLevel.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::CatLevel;

TEST(CatControl, ASpiderKilledByTheCatsHitsCountsOnce) {
    CatLevel level("Level2");
    GameObject& spider = level.Prop("araneae_tenebrae");
    spider.AddComponent<PavoukLife>();
    level.Begin();

    int hits = 0;
    while (spider.name == "araneae_tenebrae" && hits < 10) {
        level.Enter(spider);
        ++hits;
        if (spider.name == "araneae_tenebrae") {
            EXPECT_EQ(level.line(1), "Squash spiders:  0 / 8");
        }
    }
    EXPECT_GE(hits, 3);
    EXPECT_LE(hits, 5);
    EXPECT_EQ(spider.name, "deadSpider");
    EXPECT_EQ(level.cat->pavouci, 1);
    EXPECT_EQ(level.line(1), "Squash spiders:  1 / 8");
    level.Enter(spider);  // a dead spider is no longer one by name
    EXPECT_EQ(level.cat->pavouci, 1);
}

/// A balloon laid out as the levels lay it out: balloon / skryt / (body, string), and vybuch.
struct TestBalloon {
    GameObject* root;
    GameObject* skryt;
    GameObject* body;
    GameObject* string;
    GameObject* vybuch;

    TestBalloon(CatLevel& level, glm::vec3 at) {
        root = &level.engine->CreateObject("Balloon");
        root->tag = "Balonek";
        root->transform().localPosition = at;
        skryt = &level.engine->CreateObject("Skryt", &root->transform());
        body = &level.Prop("Balonek", "Balonek");
        body->transform().SetParent(&skryt->transform());
        string = &level.Prop("String", "Balonek");
        string->transform().SetParent(&skryt->transform());
        vybuch = &level.engine->CreateObject("Vybuch", &root->transform());
        vybuch->SetActive(false);
        auto* bum = root->AddComponent<balonekBum>();
        bum->skryt = skryt;
        bum->vybuch = vybuch;
    }
};

TEST(CatControl, ATouchedBalloonBurstsAndItsStringLetsItFly) {
    CatLevel level("Level3");
    TestBalloon popped(level, {20, 1, 20});
    TestBalloon flown(level, {-20, 1, 20});
    level.Begin();

    level.Enter(*popped.body);
    EXPECT_EQ(level.cat->popActual, 1);
    EXPECT_FALSE(popped.skryt->activeSelf());
    EXPECT_TRUE(popped.vybuch->activeSelf());
    EXPECT_EQ(popped.root->tag, "Untagged");

    const float startY = flown.skryt->transform().position().y;
    level.Enter(*flown.string);
    level.Run(1);
    EXPECT_EQ(level.cat->popActual, 1) << "a string lets the balloon go without popping it";
    EXPECT_GT(flown.skryt->transform().position().y, startY + 0.5f);
    EXPECT_FALSE(flown.vybuch->activeSelf());
}

TEST(CatControl, ATouchedMealIsMarkedSoItsBreakingDoesNotCountAgain) {
    CatLevel level("Level5");
    GameObject& meal = level.Prop("Cake", "meal");
    auto* breakable = meal.AddComponent<Destructible>();
    level.Begin();

    level.Enter(meal);
    EXPECT_EQ(level.cat->food, 1);
    EXPECT_TRUE(breakable->ukol);
}

}  // namespace
}  // namespace vm
