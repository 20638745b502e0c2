// The cat's contact rules: which tag or name each rule tests, which rules are single-player only,
// the order when several apply, the rules that end the handling, leaving, and collisions.
#include "gameplay/cat/CatControl.h"

#include "platform/physics/Rigidbody.h"
#include "tests/gameplay/cat/CatLevel.h"

#include <gtest/gtest.h>

#include <functional>

namespace vm {
namespace {

using test::CatLevel;

// One row of the entry table: the scene and mode to start, the object to touch, and what must be
// true after a single entry.
struct EnterCase {
    const char* what;
    const char* level;
    // 1 for single player, 2 for multiplayer.
    int single;
    const char* name;
    const char* tag;
    // Gets the level and the very object that was entered, so a row can test the cat's counters as
    // well as what happened to the object's tag, name or visibility.
    std::function<void(CatLevel&, GameObject&)> check;
};

TEST(CatControl, TriggerRulesMatchTheirTagNameOrPrefixInTheirMode) {
    const EnterCase cases[] = {
        {"a mouse is caught by name prefix", "Level5", 1, "GIANT_rat", "Untagged",
         [](CatLevel& l, GameObject& o) {
             EXPECT_EQ(l.cat->mysi, 1);
             EXPECT_FALSE(o.activeSelf());
             EXPECT_EQ(l.line(1), "Catch mice:  1 / 3");
         }},
        {"a mouse counts in multiplayer, its line stays", "Level5", 2, "GIANT_rat", "Untagged",
         [](CatLevel& l, GameObject&) {
             EXPECT_EQ(l.cat->mysi, 1);
             // The catch is counted, yet the text on screen keeps its starting 0: in this mode the
             // counter and its line part ways.
             EXPECT_EQ(l.line(1), "Catch mice:  0 / 3");
         }},
        {"a prefix only matches at the start", "Level5", 1, "bigGIANT", "Untagged",
         [](CatLevel& l, GameObject& o) {
             // The name contains the same letters, but not at its start.
             EXPECT_EQ(l.cat->mysi, 0);
             EXPECT_TRUE(o.activeSelf());
         }},
        {"a carpet is reachable in single player", "Level5", 1, "carpet_02", "Untagged",
         [](CatLevel& l, GameObject& o) {
             EXPECT_TRUE(l.cat->koberec);
             // The cat remembers which object it reached, beside the flag that says what kind it
             // is. Leaving has to clear both.
             EXPECT_EQ(l.cat->kolidujiciObjekt.get(), &o);
             EXPECT_TRUE(l.useShown(0));
         }},
        {"a carpet is not reachable in multiplayer", "Level5", 2, "carpet_02", "Untagged",
         [](CatLevel& l, GameObject&) {
             EXPECT_FALSE(l.cat->koberec);
             EXPECT_FALSE(l.useShown(0));
         }},
        {"a couch is reachable in any mode", "Level5", 2, "couch_big", "Untagged",
         [](CatLevel& l, GameObject& o) {
             // Same mode in which the carpet above is refused, so the limit to single player
             // belongs to the carpet rule and not to furniture in general.
             EXPECT_TRUE(l.cat->kreslo);
             EXPECT_EQ(l.cat->kolidujiciObjekt.get(), &o);
         }},
        {"the office chair prefix", "Level2", 1, "PREF_chair_03_b", "Untagged",
         [](CatLevel& l, GameObject&) { EXPECT_TRUE(l.cat->kreslo); }},
        {"an armchair", "Level5", 1, "armchair", "Untagged",
         [](CatLevel& l, GameObject&) { EXPECT_TRUE(l.cat->kreslo); }},
        {"a cash register by tag", "Level1", 1, "Register", "Pokladna",
         [](CatLevel& l, GameObject&) {
             EXPECT_TRUE(l.cat->pokladna);
             EXPECT_TRUE(l.useShown(3));
         }},
        {"no cash register in multiplayer", "Level1", 2, "Register", "Pokladna",
         [](CatLevel& l, GameObject&) {
             EXPECT_FALSE(l.cat->pokladna);
             EXPECT_FALSE(l.useShown(3));
         }},
        {"a water dispenser by its exact name", "Level2", 1, "mesh_cooler_01", "Untagged",
         [](CatLevel& l, GameObject& o) {
             EXPECT_TRUE(l.cat->CoolerTrigger);
             EXPECT_EQ(l.cat->kolidujiciObjekt.get(), &o);
             EXPECT_TRUE(l.useShown(3));
         }},
        {"a longer dispenser name is not one", "Level2", 1, "mesh_cooler_01 (2)", "Untagged",
         [](CatLevel& l, GameObject&) { EXPECT_FALSE(l.cat->CoolerTrigger); }},
        {"a printer by prefix", "Level2", 1, "PREF_office_printer_02_a", "Untagged",
         [](CatLevel& l, GameObject&) {
             EXPECT_TRUE(l.cat->kopirkaTrigger);
             EXPECT_TRUE(l.useShown(0));
         }},
        {"no food in the office", "Level2", 1, "Bread", "meal",
         [](CatLevel& l, GameObject& o) {
             EXPECT_EQ(l.cat->food, 0);
             // The tag staying in place shows that the whole rule was skipped, not just its count.
             EXPECT_EQ(o.tag, "meal");
         }},
        {"food in the park, target 19", "Level3", 1, "Bread", "meal",
         [](CatLevel& l, GameObject& o) {
             EXPECT_EQ(l.cat->food, 1);
             // Without its tag the object no longer matches the food rule, so walking through it
             // again cannot count it twice.
             EXPECT_EQ(o.tag, "Untagged");
             // The target in the line depends on the level: 19 here, 7 in Level5.
             EXPECT_EQ(l.line(3), "Spoil food:  1 / 19");
         }},
        {"food counts in multiplayer, its line stays", "Level5", 2, "Bread", "meal",
         [](CatLevel& l, GameObject&) {
             EXPECT_EQ(l.cat->food, 1);
             EXPECT_EQ(l.line(3), "Spoil food:  0 / 7");
         }},
        {"mysterious food is taken away", "Level1", 1, "Drumstick", "chicken",
         [](CatLevel& l, GameObject& o) {
             EXPECT_EQ(l.cat->secretFood, 1);
             EXPECT_EQ(o.tag, "Untagged");
             EXPECT_FALSE(o.activeSelf());
             EXPECT_EQ(l.line(5), "Mystery food found:  1 / 8");
         }},
        {"a squeaky toy scores 7 to 19", "Level1", 2, "Pisk2", "Untagged",
         [](CatLevel& l, GameObject&) {
             // The points vary from one contact to the next, so a single entry can be checked
             // against the two ends of the range and no closer.
             EXPECT_GE(l.cat->skore, 7);
             EXPECT_LE(l.cat->skore, 19);
         }},
        {"a balloon body counts and scores, shown in any mode", "Level3", 2, "Balonek", "Balonek",
         [](CatLevel& l, GameObject&) {
             EXPECT_EQ(l.cat->popActual, 1);
             EXPECT_GE(l.cat->skore, 10);
             EXPECT_LE(l.cat->skore, 34);
             // Multiplayer updates this line, unlike the ones for mice and food.
             EXPECT_EQ(l.line(1), "Pop balloons:  1 / 15");
         }},
        {"a balloon string neither counts nor scores", "Level3", 1, "String", "Balonek",
         [](CatLevel& l, GameObject&) {
             // The tag is the same as the balloon body's; the name decides that this part is worth
             // nothing.
             EXPECT_EQ(l.cat->popActual, 0);
             EXPECT_EQ(l.cat->skore, 0);
         }},
        {"a carousel ride counts once", "Level3", 2, "Ride", "Kolotoc",
         [](CatLevel& l, GameObject& o) {
             EXPECT_EQ(l.cat->rideActual, 1);
             EXPECT_EQ(o.tag, "Untagged");
             EXPECT_EQ(l.line(2), "Ride the carousel:  1 / 3");
         }},
        {"the carousel ring scores 2 to 14", "Level3", 1, "kolotoc_karusol", "Untagged",
         [](CatLevel& l, GameObject&) {
             // The object is untagged, which keeps the ride rule out, so these points come from
             // the ring alone.
             EXPECT_GE(l.cat->skore, 2);
             EXPECT_LE(l.cat->skore, 14);
         }},
        {"a counted trampoline is renamed", "Level3", 1, "Arch27_066_21", "Trampolina",
         [](CatLevel& l, GameObject& o) {
             EXPECT_EQ(l.cat->trampolineActual, 1);
             EXPECT_EQ(o.name, "Tramp");
             EXPECT_EQ(l.line(4), "Bounce on trampolines:  1 / 3");
         }},
        {"another trampoline does not count", "Level3", 1, "Trampoline", "Trampolina",
         [](CatLevel& l, GameObject& o) {
             // Level, mode and tag equal those of the row before, so it is the name that decides
             // whether a trampoline counts.
             EXPECT_EQ(l.cat->trampolineActual, 0);
             EXPECT_EQ(o.name, "Trampoline");
         }},
        {"a skate is reachable", "Level3", 1, "Board", "skate1",
         [](CatLevel& l, GameObject& o) {
             EXPECT_TRUE(l.skateShown(0));
             EXPECT_EQ(l.cat->SkateName, "skate1");
             // The list already holds one entry before the contact, so the new skate is at index
             // 1. ASSERT leaves this lambda when the size is wrong, which keeps the index below in
             // range; the loop then goes on with the next row.
             ASSERT_EQ(l.cat->skateObjekty.size(), 2u);
             EXPECT_EQ(l.cat->skateObjekty[1].get(), &o);
         }},
        {"people take the voice lock", "Level5", 1, "M_grandma", "Untagged",
         [](CatLevel& l, GameObject&) { EXPECT_TRUE(l.cat->cooldownNaLidi); }},
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh level for each row starts the counters at zero, so every expected value is the
        // effect of one entry.
        CatLevel level(c.level, c.single);
        level.Begin();
        GameObject& prop = level.Prop(c.name, c.tag);
        level.Enter(prop);
        c.check(level, prop);
    }
}

TEST(CatControl, SeveralRulesApplyToOneContactInOrder) {
    CatLevel level("Level1");
    level.Begin();
    // The food rule takes the object away first; the mouse rule after it still sees the name.
    GameObject& prop = level.Prop("GIANT_cheese", "chicken");
    level.Enter(prop);
    EXPECT_EQ(level.cat->secretFood, 1);
    EXPECT_EQ(level.cat->mysi, 1);
}

TEST(CatControl, AClosedCarouselScoreWindowEndsTheHandling) {
    CatLevel level("Level3");
    level.Begin();
    // This object meets two rules: its name is the ring that gives points, its tag is the ride
    // that is counted. That makes visible whether the second rule still runs after the first.
    GameObject& first = level.Prop("kolotoc_karusol", "Kolotoc");
    level.Enter(first);
    EXPECT_EQ(level.cat->rideActual, 1) << "an open window lets the later rules run";
    // The points vary, so the total is kept here and compared after the second entry.
    const int scored = level.cat->skore;
    EXPECT_GT(scored, 0);

    // 179.5 s and then 1 s more straddle the 180 s mark: the window must still be open at the
    // first check and closed at the second.
    level.engine->RunFor(179.5f, 0.1f);  // long frames: only the timed call matters here
    EXPECT_FALSE(level.cat->konecS);
    level.engine->RunFor(1.0f, 0.1f);
    EXPECT_TRUE(level.cat->konecS) << "the window closes 180 s after the first scoring entry";

    // A new object is needed because a counted ride loses its tag; entering the first one again
    // would leave the ride count at 1 whether the window was closed or not.
    GameObject& second = level.Prop("kolotoc_karusol", "Kolotoc");
    level.Enter(second);
    EXPECT_EQ(level.cat->skore, scored);
    EXPECT_EQ(level.cat->rideActual, 1) << "the ride rule after the ring must not run";
    // The ride rule clears the tag of what it counts, so a tag still in place confirms that it was
    // never reached.
    EXPECT_EQ(second.tag, "Kolotoc");
}

TEST(CatControl, AThirdSkateIsOnlyPickedUpOnFoot) {
    CatLevel level("Level3");
    level.Begin();
    // The cat is already riding. In that state skate3 must be ignored, while skate2 is still
    // taken, which shows that the restriction belongs to the third skate alone.
    level.cat->naSkatu = true;
    level.Enter(level.Prop("Board3", "skate3"));
    EXPECT_EQ(level.cat->SkateName, "Zadnyskate");
    level.Enter(level.Prop("Board2", "skate2"));
    EXPECT_EQ(level.cat->SkateName, "skate2");
}

TEST(CatControl, TheFloorClosesTheTrampolineWindowAndSettlesTheJump) {
    CatLevel level("Level3");
    level.Begin();
    // All three flags are raised by hand, as in the middle of a jump, so that finding them down
    // again is the work of the contact and not their starting value.
    level.cat->trampoline = true;
    level.animator().SetBool("skok", true);
    level.animator().SetBool("JumpDown", true);
    level.Enter(level.Prop("Ground", "podlaha"));
    EXPECT_FALSE(level.cat->trampoline);
    EXPECT_FALSE(level.animator().GetBool("skok"));
    EXPECT_FALSE(level.animator().GetBool("JumpDown")) << "the cat is not in A_jump_idle";
}

// Built like EnterCase, except that the check runs once the object has been entered and left
// again.
struct ExitCase {
    const char* what;
    const char* level;
    int single;
    const char* name;
    const char* tag;
    std::function<void(CatLevel&, GameObject&)> check;
};

// The rows look at the state after leaving and not at the moment between. That reaching an object
// raises such flags is the subject of the entry table above.
TEST(CatControl, LeavingATriggerUndoesWhatReachingItGave) {
    const ExitCase cases[] = {
        {"a carpet", "Level5", 1, "carpet_1", "Untagged",
         [](CatLevel& l, GameObject&) {
             EXPECT_FALSE(l.cat->koberec);
             EXPECT_FALSE(l.useShown(0));
             // The remembered object must be let go together with the flag, or the cat would still
             // point at a carpet it has left.
             EXPECT_FALSE(l.cat->kolidujiciObjekt);
         }},
        {"a chair", "Level5", 1, "chair_1", "Untagged",
         [](CatLevel& l, GameObject&) {
             EXPECT_FALSE(l.cat->kreslo);
             EXPECT_FALSE(l.useShown(0));
         }},
        {"a printer", "Level2", 1, "PREF_office_printer_02", "Untagged",
         [](CatLevel& l, GameObject&) {
             EXPECT_FALSE(l.cat->kopirkaTrigger);
             EXPECT_FALSE(l.useShown(0));
         }},
        {"a water dispenser", "Level2", 1, "mesh_cooler_01", "Untagged",
         [](CatLevel& l, GameObject&) {
             EXPECT_FALSE(l.cat->CoolerTrigger);
             EXPECT_FALSE(l.useShown(3));
             EXPECT_FALSE(l.cat->kolidujiciObjekt);
         }},
        {"a cash register", "Level1", 1, "Register", "Pokladna",
         [](CatLevel& l, GameObject&) {
             EXPECT_FALSE(l.cat->pokladna);
             EXPECT_FALSE(l.useShown(3));
         }},
        {"a skate hides both skate buttons", "Level3", 1, "Board", "skate1",
         [](CatLevel& l, GameObject&) {
             EXPECT_FALSE(l.skateShown(0));
             // Entering this skate is expected to show button 0, but leaving must hide button 1
             // too.
             EXPECT_FALSE(l.skateShown(1));
         }},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.what);
        CatLevel level(c.level, c.single);
        level.Begin();
        GameObject& prop = level.Prop(c.name, c.tag);
        level.Enter(prop);
        // Leaves the same object that was entered, since the rules go by its tag and name.
        level.Exit(prop);
        c.check(level, prop);
    }
}

TEST(CatControl, LeavingATrampolineResetsTheJumpSpeedAndAMultiplayerRegisterStays) {
    CatLevel level("Level1", 2);
    level.Begin();
    // Any value other than 6 would do; it makes the reset visible. No entry comes first, so the
    // exit rule must work by itself, and the scene is Level1 in multiplayer, so it is not tied to
    // the park or to single player.
    level.cat->jumpSpeedNew = 20;
    level.Exit(level.Prop("Trampoline", "Trampolina"));
    EXPECT_EQ(level.cat->jumpSpeedNew, 6);

    level.cat->pokladna = true;  // left over from single player: only single player clears it
    level.Exit(level.Prop("Register", "Pokladna"));
    EXPECT_TRUE(level.cat->pokladna);
}

// The first hit gives a varying number of points and takes the tag away; the second hit on the
// same object finds no tag to match and must give nothing.
TEST(CatControl, ObjectsKnockedToTheGroundScoreOncePerObject) {
    struct Case {
        const char* level;
        // Lowest and highest points for one object, both included.
        int min, max;
    };
    for (const Case c : {Case{"Level1", 7, 19}, Case{"Level5", 10, 34}}) {
        SCOPED_TRACE(c.level);
        CatLevel level(c.level);
        level.Begin();
        // Both start outside the two ranges, so the first score replaces them.
        int lowest = 1000, highest = 0;
        // The points vary, and the checks after the loop want both ends of the range to have
        // turned up; 200 objects give them ample chance to.
        for (int i = 0; i < 200; ++i) {
            GameObject& thing = level.Prop("Cup", "ObjectZem");
            // The score adds up over the loop, so the points for one object are the difference
            // across its hit.
            const int before = level.cat->skore;
            level.Hit(thing);
            const int got = level.cat->skore - before;
            lowest = std::min(lowest, got);
            highest = std::max(highest, got);
            EXPECT_EQ(thing.tag, "Untagged");
            level.Hit(thing);
            EXPECT_EQ(level.cat->skore, before + got) << "a second hit of the same object scored";
        }
        // Equality and not a bound, so a range that is too narrow fails as well as one that is too
        // wide.
        EXPECT_EQ(lowest, c.min);
        EXPECT_EQ(highest, c.max);
    }
}

TEST(CatControl, TrashCansAndPolesCountUntilDoneAndThenKeepTheirTag) {
    struct Case {
        const char* tag;
        // Pointer to the cat's counter, which lets one loop body serve trash cans and poles alike.
        int CatControl::*counter;
        // Index of the task line on screen that belongs to this counter.
        int line;
        const char* full;
        const char* message;
    };
    const Case cases[] = {
        {"trashCan", &CatControl::kose, 3, "Knock over trash cans:  6 / 6",
         "Completed the task of knocking on the trash can"},
        {"tyce", &CatControl::tyce, 4, "Knock over desk poles:  5 / 5",
         "Completed the task of knocking on the front desk benchmark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        CatLevel level("Level1");
        level.Begin();
        // The loop length comes from the cat's own limit, while the full line in the table pins
        // its value: 6 for trash cans, 5 for poles.
        const int target = c.counter == &CatControl::kose ? level.cat->koseMax : level.cat->tyceMax;
        for (int i = 0; i < target; ++i) {
            // Checked before the hit, so in the last round one object is still to come. For trash
            // cans that is i = 5 with five counted: the message has to arrive with the sixth and
            // no sooner.
            EXPECT_NE(level.message(), c.message) << "message before the target, at " << i;
            // A new object each time, because one that has been counted loses its tag and would
            // not count again.
            level.Hit(level.Prop("Thing", c.tag));
        }
        EXPECT_EQ(level.cat->*c.counter, target);
        EXPECT_EQ(level.line(c.line), c.full);
        EXPECT_EQ(level.message(), c.message);

        // Once the target is reached, a further object must be left alone entirely: the counter
        // does not pass its limit and the tag stays.
        GameObject& late = level.Prop("Thing", c.tag);
        level.Hit(late);
        EXPECT_EQ(level.cat->*c.counter, target);
        EXPECT_EQ(late.tag, c.tag);
    }
}

// Drives the cat with the stick and lets the physics find the contacts, where the other tests hand
// them to the cat directly. Mouse and trash can stand one behind the other along +z, so a straight
// walk meets both.
TEST(CatControl, WalkingIntoAMouseCatchesItAndBumpingATrashCanCountsIt) {
    CatLevel level("Level1");
    level.Begin();
    GameObject& mouse = level.Prop("GIANT_mouse", "Untagged", {0, 0.3f, 0.8f});
    mouse.GetComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
    GameObject& can = level.engine->CreateObject("Can");
    can.tag = "trashCan";
    can.transform().localPosition = {0, 0.3f, 2.0f};
    can.AddComponent<BoxCollider>()->size = {0.4f, 0.6f, 0.4f};
    // The can gets a body of its own, so bumping it is a collision with a movable object; the
    // mouse is meant to be walked into.
    can.AddComponent<Rigidbody>();

    level.stick().Hold({0, 1});
    // The walk ends as soon as the can is counted. The cap of 300 frames makes a cat that never
    // arrives fail the checks below instead of looping for ever.
    for (int i = 0; i < 300 && level.cat->kose == 0; ++i) level.Frames(1);
    EXPECT_EQ(level.cat->mysi, 1);
    EXPECT_FALSE(mouse.activeSelf());
    EXPECT_EQ(level.cat->kose, 1);
    EXPECT_EQ(can.tag, "Untagged");
    // The mouse stands at 0.8, so a cat beyond 1.0 has really walked past it and did not touch
    // both objects from where it started.
    EXPECT_GT(level.root->transform().position().z, 1.0f);
}

}  // namespace
}  // namespace vm
