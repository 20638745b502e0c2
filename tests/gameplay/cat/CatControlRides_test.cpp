// The cat's rides: slides at their headings and their score, the dead zone, the trampoline's
// bounce window, the skate's mount and dismount with the network copy's steps, the carousel seat
// and its score window, and ride objects that lack the parts the controller looks up.
#include "gameplay/cat/CatControl.h"

#include "tests/gameplay/cat/CatLevel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vm {
namespace {

using test::CatLevel;

/// A level on the park's scene with the cat's own model as the slide animator, as the cat
/// template links it.
struct Park : CatLevel {
    // The parentObj link is set before Begin(), and the level has already started when a test
    // receives its Park.
    Park() : CatLevel("Level3") {
        cat->parentObj = model;
        Begin();
    }
    void Face(float heading) { root->transform().SetEulerAngles({0, heading, 0}); }
    // Counts log lines that contain the text anywhere, so a test can tell a message logged once
    // from one repeated at each contact.
    int LinesWith(std::string_view text) {
        const auto& lines = engine->log().Lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }
};

TEST(CatRides, SlidesRideOnlyAtTheirHeadings) {
    struct Case {
        const char* slide;
        float heading;
        bool rides;
    };
    // Accepted headings lie on both sides of 0: yellow takes 340 as well as 24, green takes 300
    // and 14 but not 20. Blue takes 60 but neither 29 nor 100.
    const Case cases[] = {
        {"Zluta_skluzavka", 0, true},    {"Zluta_skluzavka", 24, true},    {"Zluta_skluzavka", 340, true},
        {"Zluta_skluzavka", 100, false}, {"Modra_skluzavka", 60, true},    {"Modra_skluzavka", 29, false},
        {"Modra_skluzavka", 100, false}, {"Oranzova_skluzavka", 10, true}, {"Oranzova_skluzavka", 200, false},
        {"Zelena_skluzavka", 14, true},  {"Zelena_skluzavka", 300, true},  {"Zelena_skluzavka", 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slide) + " at " + std::to_string(c.heading));
        // A new Park for each row keeps a ride begun at one heading from still running at the
        // next.
        Park park;
        park.Face(c.heading);
        park.Enter(park.Prop(c.slide, "Skluzavka"));
        EXPECT_EQ(park.cat->skluzavka, c.rides);
        // A ride lowers the slope limit to 20 and hands movement to the animator's root motion;
        // the end of the ride sets 65 and switches root motion off again.
        if (c.rides) {
            EXPECT_FLOAT_EQ(park.cat->controller->slopeLimit, 20);
        }
        if (c.rides) {
            EXPECT_TRUE(park.animator().applyRootMotion);
        }
    }
}

TEST(CatRides, TheFirstSlideEndPaysNothingTheSecondPays) {
    Park park;
    park.Face(0);
    GameObject& slide = park.Prop("Zluta_skluzavka", "Skluzavka");
    park.Enter(slide);
    // The yellow ride lasts 4 s, so 4.1 s is just past its scheduled end.
    park.Run(4.1f);
    EXPECT_FALSE(park.cat->skluzavka);
    EXPECT_EQ(park.cat->skore, 0);
    // The unpaid end leaves bezOdmeny false, and with it false the next end pays.
    EXPECT_FALSE(park.cat->bezOdmeny);
    EXPECT_FLOAT_EQ(park.cat->controller->slopeLimit, 65);
    EXPECT_FALSE(park.animator().applyRootMotion);

    // The ride may have turned the cat, and a slide accepts only certain headings, so the cat is
    // faced again before the second contact.
    park.Face(0);
    park.Enter(slide);
    park.Run(4.1f);
    // The score was still 0 after the first ride, so the whole value is the second ride's pay,
    // which is checked by its bounds because it isn't one fixed number.
    EXPECT_GE(park.cat->skore, 50);
    EXPECT_LE(park.cat->skore, 149);
}

TEST(CatRides, TheDeadZoneEndsARideWithoutScoreButTheScheduledEndStillPays) {
    Park park;
    park.Face(0);
    park.Enter(park.Prop("Zelena_skluzavka", "Skluzavka"));
    ASSERT_TRUE(park.cat->skluzavka);
    // The dead zone carries the same tag as the slides and differs only by its name.
    park.Enter(park.Prop("MrtvaZona", "Skluzavka"));
    EXPECT_FALSE(park.cat->skluzavka);
    EXPECT_EQ(park.cat->skore, 0);
    EXPECT_FALSE(park.cat->bezOdmeny);
    // Ending the ride early does not cancel the end scheduled when it began. The dead zone has
    // used up the unpaid end, so the scheduled one, due within these 2.1 s, pays.
    park.Run(2.1f);
    EXPECT_GE(park.cat->skore, 50);
}

TEST(CatRides, ABallMetDuringARideIsCarriedUntilTheEndAndOnlyTheFirst) {
    Park park;
    park.Face(0);
    park.Enter(park.Prop("Zelena_skluzavka", "Skluzavka"));
    GameObject& ball = park.Prop("Ball1", "Ball");
    GameObject& second = park.Prop("Ball2", "Ball");
    // The contacts are handed straight to OnCollisionStay, so the order in which the balls are met
    // is fixed and doesn't depend on physics.
    Collision touch;
    touch.gameObject = &ball;
    park.cat->OnCollisionStay(touch);
    touch.gameObject = &second;
    park.cat->OnCollisionStay(touch);
    park.Frames(1);
    EXPECT_EQ(park.cat->mic.get(), &ball);
    // The carried ball hangs under the model because Park links the model as parentObj; the second
    // ball keeps no parent.
    EXPECT_EQ(ball.transform().parent(), &park.model->transform());
    EXPECT_EQ(second.transform().parent(), nullptr);
    park.Run(2.1f);
    EXPECT_EQ(ball.transform().parent(), nullptr);
    EXPECT_TRUE(park.cat->parentMic);
}

TEST(CatRides, ASlideWithoutItsPartsLogsOnceAndGivesNoRide) {
    Park park;
    park.cat->parentObj = nullptr;
    // The two yellow slides are separate objects, so a single log line shows that the message is
    // limited per cat and not per slide. The unknown slide name has a message of its own.
    park.Enter(park.Prop("Zluta_skluzavka", "Skluzavka"));
    park.Enter(park.Prop("Zluta_skluzavka", "Skluzavka"));
    park.Enter(park.Prop("Rainbow_skluzavka", "Skluzavka"));
    EXPECT_FALSE(park.cat->skluzavka);
    EXPECT_EQ(park.LinesWith("no parentObj link"), 1);
    EXPECT_EQ(park.LinesWith("'Rainbow_skluzavka' is tagged Skluzavka"), 1);
}

TEST(CatRides, ATrampolineBeforeAnyJumpGivesNoBounce) {
    Park park;
    park.Frames(10);
    park.Enter(park.Prop("Arch27_066_21", "Trampolina"));
    EXPECT_TRUE(park.cat->trampoline);
    EXPECT_GE(park.cat->jumpSpeedNew, 15);
    EXPECT_LE(park.cat->jumpSpeedNew, 24);
    // The contact alone has already raised jumpSpeedNew, yet after 30 frames the cat still has
    // only gravity's downward speed.
    park.Frames(30);
    EXPECT_LT(park.cat->moveDirection.y, 0) << "the jump timer has never run";
}

TEST(CatRides, ATrampolineAfterAJumpBouncesUntilItsWindowCloses) {
    Park park;
    // This completed jump is what separates the case from the one above: the jump timer has run by
    // the time the cat touches the trampoline.
    park.cat->skok();
    park.Run(2);
    ASSERT_FALSE(park.cat->skokk) << "landed";
    GameObject& tramp = park.Prop("Arch27_066_21", "Trampolina");
    park.Enter(tramp);
    const float bounce = park.cat->jumpSpeedNew;
    float highest = 0;
    // The peak is taken frame by frame, as the cat may already be falling again when the 30 frames
    // are over.
    for (int i = 0; i < 30; ++i) {
        park.Frames(1);
        highest = std::max(highest, park.root->transform().position().y);
    }
    EXPECT_GT(highest, 0.5f) << "bounced with " << bounce;
    park.Exit(tramp);
    // Leaving puts the jump speed back to its usual 6 at once, while the trampoline flag stays set
    // until its own time runs out.
    EXPECT_FLOAT_EQ(park.cat->jumpSpeedNew, 6);
    EXPECT_TRUE(park.cat->trampoline) << "leaving does not close the window";
    park.Run(4);
    EXPECT_FALSE(park.cat->trampoline);
}

// Adds the skate the cat shows under itself while riding, hidden until a mount. The second slot of
// skateObjekty starts out null.
struct SkatePark : Park {
    GameObject* mine = nullptr;   // under the cat
    GameObject* level = nullptr;  // the level's
    SkatePark() {
        mine = &engine->CreateObject("Skate", &model->transform());
        mine->SetActive(false);
        cat->skateObjekty = {mine, nullptr};
    }
};

TEST(CatRides, MountingAndDismountingInSinglePlayer) {
    SkatePark park;
    GameObject& board = park.Prop("Board", "skate1", {3, 0.5f, 3});
    // The contact stores the board's tag in SkateName and shows the skate-in button; the mount
    // call that follows takes no argument and relies on that contact.
    park.Enter(board);
    EXPECT_TRUE(park.skateShown(0));
    EXPECT_EQ(park.cat->SkateName, "skate1");
    park.cat->nasednoutNaSkate();
    EXPECT_TRUE(park.cat->naSkatu);
    EXPECT_FLOAT_EQ(park.cat->axisYSpeed, 2);
    EXPECT_TRUE(park.mine->activeSelf());
    EXPECT_FALSE(board.activeSelf());
    EXPECT_FALSE(park.skateShown(0));
    EXPECT_TRUE(park.skateShown(1));

    park.cat->pohyb();
    EXPECT_FALSE(park.animator().GetBool("pohyb")) << "the skate keeps the walk pose off";
    // Moving the cat away from the board's first place at x = 3 shows that the dismount puts the
    // board where the cat is now, at x = 1.
    park.root->transform().SetPosition({1, 0.02f, 2});
    park.cat->sesednoutZeSkate();
    EXPECT_FALSE(park.cat->naSkatu);
    EXPECT_FLOAT_EQ(park.cat->axisYSpeed, 1.2f);
    EXPECT_TRUE(board.activeSelf());
    EXPECT_FALSE(park.mine->activeSelf());
    EXPECT_NEAR(board.transform().position().x, 1, 1e-4);
    EXPECT_TRUE(park.skateShown(1)) << "a dismount leaves the skate-out button";
    park.Exit(board);
    EXPECT_FALSE(park.skateShown(0));
    EXPECT_FALSE(park.skateShown(1));
}

TEST(CatRides, AThirdSkateIsIgnoredWhileRidingTheOthersAreNot) {
    struct Case {
        const char* tag;
        bool taken;
    };
    // While the cat rides skate1, touching skate3 leaves SkateName alone, but touching skate2
    // overwrites it.
    for (const Case c : {Case{"skate3", false}, Case{"skate2", true}}) {
        SCOPED_TRACE(c.tag);
        SkatePark park;
        park.Enter(park.Prop("Board", "skate1"));
        park.cat->nasednoutNaSkate();
        park.Enter(park.Prop("Other", c.tag));
        EXPECT_EQ(park.cat->SkateName, c.taken ? c.tag : "skate1");
    }
}

TEST(CatRides, TheNetworkCopysMountWaitsForASkateTagAndThenStops) {
    SkatePark park;
    GameObject& board = park.Prop("Board", "skate2");
    park.cat->SkateName = "surfboard";
    // Rider state and speed are set even though the tag is unknown. Only taking the board has to
    // wait, and the call repeats until SkateName holds a skate tag.
    park.cat->nasednoutNaSkate2();
    park.Run(0.3f);
    EXPECT_TRUE(park.cat->naSkatu);
    EXPECT_FLOAT_EQ(park.cat->axisYSpeed, 2);
    EXPECT_TRUE(board.activeSelf()) << "an unknown skate is not taken";
    EXPECT_EQ(park.LinesWith("'surfboard' is not a skate tag"), 1);

    // No mount method is called again here, so only the call still pending can take the board once
    // the tag is valid. It then stops repeating.
    park.cat->naSkatu = false;
    park.cat->SkateName = "skate2";
    park.Run(0.5f);
    EXPECT_FALSE(board.activeSelf());
    EXPECT_TRUE(park.mine->activeSelf());
    EXPECT_FALSE(park.cat->IsInvoking("nasednoutNaSkateRPC"));
}

TEST(CatRides, TheNetworkCopysDismountPlacesTheSkate) {
    struct Case {
        bool justCreated;
        glm::vec3 expected;
    };
    for (const Case c : {Case{true, {5, 0, 5}}, Case{false, {2, 0.02f, -1}}}) {
        SCOPED_TRACE(c.justCreated);
        SkatePark park;
        GameObject& board = park.Prop("Board", "skate1");
        // No mount has run, so the slot for the level's board is filled by hand.
        park.cat->skateObjekty[1] = &board;
        park.cat->SkateName = "skate1";
        park.cat->PoziceSkatuVector = {5, 0, 5};
        park.cat->yRotaceSkate = 90;
        // With the flag set, the board goes to the stored position (5, 0, 5). Without it, the
        // board goes to the cat, and the stored x changes from 5 to 2.
        park.cat->SkateRPCStart = c.justCreated;
        park.root->transform().SetPosition({2, 0.02f, -1});
        park.cat->sesednoutZeSkateRPC();
        EXPECT_TRUE(board.activeSelf());
        EXPECT_NEAR(board.transform().position().x, c.expected.x, 1e-3);
        EXPECT_NEAR(board.transform().position().z, c.expected.z, 1e-3);
        if (!c.justCreated) {
            EXPECT_NEAR(park.cat->PoziceSkatuVector.x, 2, 1e-3);
        }
    }
}

TEST(CatRides, TheCarouselSeatsOnceAndLetsGoAfterLeaving) {
    Park park;
    // The seat needs the kocka link; without it the contact only logs.
    park.cat->kocka = park.model;
    GameObject& seat = park.Prop("Seat", "karusel", {2, 0.5f, 2});
    park.Enter(seat);
    park.Frames(1);
    EXPECT_TRUE(park.cat->kolotoc);
    EXPECT_EQ(park.root->transform().parent(), &seat.transform()) << "the whole cat is seated";
    EXPECT_NEAR(park.root->transform().localEulerAngles().x, -35, 0.5);

    park.Exit(seat);
    // One frame is shorter than the 0.1 s hold, so the parent is already gone while kolotoc is
    // still true. The further 0.15 s takes it past the hold, and the -35 degree tilt is undone.
    park.Frames(1);
    EXPECT_EQ(park.root->transform().parent(), nullptr);
    EXPECT_TRUE(park.cat->kolotoc) << "still seated for 0.1 s";
    park.Run(0.15f);
    EXPECT_FALSE(park.cat->kolotoc);
    EXPECT_NEAR(park.root->transform().localEulerAngles().x, 0, 0.5);
}

TEST(CatRides, TheCarouselScoreWindowClosesAfterThreeMinutes) {
    Park park;
    // The ring has no tag and is recognised by its name.
    GameObject& ring = park.Prop("kolotoc_karusol");
    park.Enter(ring);
    const int first = park.cat->skore;
    EXPECT_GE(first, 2);
    EXPECT_LE(first, 14);
    // 181 s is just over the window's 180 s; after that another contact adds nothing to the score.
    park.Run(181);
    EXPECT_TRUE(park.cat->konecS);
    park.Enter(ring);
    EXPECT_EQ(park.cat->skore, first);
}

TEST(CatRides, ACarouselWithoutACatLinkLogsOnce) {
    Park park;
    park.cat->kocka = nullptr;
    park.Enter(park.Prop("Seat", "karusel"));
    park.Enter(park.Prop("Seat", "karusel"));
    EXPECT_FALSE(park.cat->kolotoc);
    EXPECT_EQ(park.LinesWith("no kocka link"), 1);
}

TEST(CatRides, LeavingTheSceneMidRideIsSafe) {
    Park park;
    park.cat->kocka = park.model;
    park.Enter(park.Prop("Seat", "karusel", {2, 0.5f, 2}));
    park.Frames(2);
    // The scene changes while the cat is still parented to the seat, and the extra frames let
    // anything left over from the ride run before the check.
    park.engine->LoadScene("Level5");
    park.Frames(3);
    EXPECT_EQ(park.engine->activeScene().name, "Level5");
}

TEST(CatRides, TheSlidePathCarriesTheWholeCatAndStopsWithTheRide) {
    Park park;
    // The yellow slide's path: 2 forward and 0.5 down over its 4 s, then nothing.
    nlohmann::json controller = test::CatAnimator();
    // The state bears the slide's name, and its path runs over t from 0 to 1 of the 4 s length.
    // After 2 s, t is 0.5 and the cat is 1 forward.
    controller["layers"][0]["states"].push_back({{"name", "Zluta_skluzavka"},
                                                 {"length", 4},
                                                 {"loop", false},
                                                 {"rootMotion",
                                                  {{{"t", 0}, {"position", {0, 0, 0}}, {"yaw", 0}},
                                                   {{"t", 1}, {"position", {0, -0.5, 2}}, {"yaw", 0}}}}});
    park.animator().SetController(AnimatorController::FromJson(controller, "Cat", [](const std::string&) {}));
    park.Face(0);
    const glm::vec3 start = park.root->transform().position();
    park.Enter(park.Prop("Zluta_skluzavka", "Skluzavka"));
    park.Run(2);
    const glm::vec3 half = park.root->transform().position();
    EXPECT_NEAR(half.z - start.z, 1, 0.1) << "the capsule moves, not the model inside it";
    EXPECT_NEAR(glm::length(park.model->transform().localPosition), 0, 1e-4);
    // In all 4.5 s have passed, beyond the 4 s path, so the ride has ended with the full 2
    // forward.
    park.Run(2.5f);
    const glm::vec3 end = park.root->transform().position();
    EXPECT_FALSE(park.cat->skluzavka);
    EXPECT_NEAR(end.z - start.z, 2, 0.1);
    EXPECT_NEAR(end.y, start.y, 0.1) << "the floor takes up the downward part (the capsule keeps its skin)";
    park.Run(1);
    EXPECT_NEAR(park.root->transform().position().z, end.z, 1e-3) << "root motion is off after the ride";
}

}  // namespace
}  // namespace vm
