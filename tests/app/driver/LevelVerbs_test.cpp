// The level verbs against the real levels: warp puts the cat where its contact is reported (and
// the old one ends), faces it and picks the nearest candidate; hud reads the task lines; touch
// holds fingers on HUD buttons only where a finger could.
#include "app/driver/ScriptDriver.h"
#include "gameplay/cat/CatControl.h"
#include "platform/core/Engine.h"
#include "platform/physics/CharacterController.h"
#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vm {
namespace {

GameOptions FreshInstall(const std::filesystem::path& data) {
    GameOptions options;
    options.dataDir = data;
    options.contentDir = VELMORA_SOURCE_DIR "/content";
    options.language = "en";
    return options;
}

/// A fresh install driven by script lines, as the scenario scripts are.
struct Driven {
    test::TempContent data;
    std::ostringstream out;
    ScriptDriver driver{FreshInstall(data.dir()), out};

    /// Runs the lines; the first failure fails the test.
    void Run(std::initializer_list<const char*> lines) {
        for (const char* line : lines) ASSERT_EQ(driver.Execute(line), "") << line;
    }
    std::string Fails(const char* line) { return driver.Execute(line); }
    void Level(const char* level) {
        Run({"setpref int single 1", ("load " + std::string(level)).c_str(), "wait 0.5"});
    }
    CatControl& cat() { return *driver.engine().FindObjectOfType<CatControl>(); }
    Transform& root() { return cat().controller->transform(); }
};

TEST(LevelVerbs, WarpPutsTheCatWhereItsContactIsReported) {
    struct Case {
        const char* level;
        const char* warp;
        const char* expect;  // a field of the cat after the contact
    };
    const Case cases[] = {
        {"Level1", "warp tag:Pokladna",
         "expect field CatControl.pokladna true"},                          // a trigger reaching the floor
        {"Level1", "warp GIANT*", "expect field CatControl.mysi 1"},        // a trigger on the floor
        {"Level1", "warp tag:trashCan", "expect field CatControl.kose 1"},  // against a loose body
        {"Level1", "warp tag:meal", "expect field CatControl.food 1"},      // food on a ledge
        {"Level2", "warp mesh_cooler_01", "expect field CatControl.CoolerTrigger true"},
        {"Level3", "warp Balonek*", "expect field CatControl.popActual 1"},      // out of reach: in the air
        {"Level3", "warp tag:Kolotoc", "expect field CatControl.rideActual 1"},  // on the carousel
        {"Level4", "warp tag:meal", "expect field CatControl.food 1"},           // on a counter or table
        {"Level6", "warp carpet*", "expect field CatControl.koberec true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + ": " + c.warp);
        Driven d;
        d.Level(c.level);
        d.Run({c.warp, c.expect});
    }
}

TEST(LevelVerbs, WarpEndsTheContactItLeaves) {
    Driven d;
    d.Level("Level1");
    d.Run({"warp tag:Pokladna", "expect field CatControl.pokladna true",
           "expect active GamePanel.takeBtn true"});
    d.Run({"warp GIANT*", "expect field CatControl.pokladna false", "expect active GamePanel.takeBtn false"});
}

TEST(LevelVerbs, WarpFacesWhatItPutsTheCatAgainst) {
    Driven d;
    d.Level("Level1");
    d.Run({"warp TrashCan5"});
    const glm::vec3 can = d.driver.engine().Find("TrashCan5")->transform().position();
    const glm::vec3 to = can - d.root().position();
    const glm::vec3 forward = d.root().forward();
    EXPECT_GT(glm::dot(glm::normalize(glm::vec3(to.x, 0, to.z)), forward), 0.9f);
    EXPECT_LT(glm::length(glm::vec2(to.x, to.z)), 0.6f) << "the cat is not next to it";
    EXPECT_TRUE(d.cat().controller->isGrounded());
}

TEST(LevelVerbs, WarpByNumberTakesObjectsOfOneNameInSceneOrder) {
    Driven d;
    d.Level("Level2");
    std::vector<glm::vec3> seen;
    for (const char* line : {"warp mesh_cooler_01 1", "warp mesh_cooler_01 2", "warp mesh_cooler_01 6"}) {
        d.Run({line, "expect field CatControl.CoolerTrigger true"});
        const glm::vec3 at = d.root().position();
        for (const glm::vec3& before : seen) EXPECT_GT(glm::length(at - before), 1.0f) << line;
        seen.push_back(at);
    }
    d.Run({"warp mesh_cooler_01"});
    EXPECT_LT(glm::length(d.root().position() - seen.front()), 0.01f) << "without a number: the first";
}

TEST(LevelVerbs, WarpTakesTheNearestCandidate) {
    Driven d;
    d.Level("Level1");
    Engine& engine = d.driver.engine();
    // The chicken legs by the checkouts are nearer the cat's start than the far ones; from the
    // back of the shop it is the other way round.
    for (const char* from : {"ChickenLeg1", "ChickenLeg7"}) {
        SCOPED_TRACE(from);
        d.Run({(std::string("warp ") + from).c_str()});
        // Taking it put it away; the nearest remaining one is where the next warp goes.
        const glm::vec3 at = d.root().position();
        const GameObject* nearest = nullptr;
        for (GameObject* o : engine.FindGameObjectsWithTag("chicken"))
            if (!nearest || glm::length(o->transform().position() - at) <
                                glm::length(nearest->transform().position() - at))
                nearest = o;
        ASSERT_NE(nearest, nullptr);
        d.out.str("");
        d.Run({"warp tag:chicken"});
        EXPECT_NE(d.out.str().find("-> " + nearest->name + " "), std::string::npos) << d.out.str();
    }
}

TEST(LevelVerbs, WarpSaysWhyItCannot) {
    Driven d;
    EXPECT_NE(d.Fails("warp GIANT*").find("no active object tagged Player"), std::string::npos);
    d.Level("Level1");
    EXPECT_NE(d.Fails("warp Nowhere").find("no active object named Nowhere"), std::string::npos);
    EXPECT_NE(d.Fails("warp tag:NoSuchTag").find("tagged NoSuchTag"), std::string::npos);
    EXPECT_NE(d.Fails("warp GameScene").find("that has a collider to touch"), std::string::npos);
    EXPECT_NE(d.Fails("warp tag:Pokladna 7").find("there are 6"), std::string::npos);
    EXPECT_NE(d.Fails("warp").find("usage"), std::string::npos);
}

TEST(LevelVerbs, WarpIntoATurnedSlideStandsOnItsTowerAtTheHeadingGiven) {
    Driven d;
    d.Level("Level3");
    // The blue slide is turned 60 degrees: its trigger's world bounds reach over the steps behind.
    d.Run({"tap MsgPanel.okBtm", "wait 0.6", "warp Modra_skluzavka facing 60",
           "expect field CatControl.skluzavka true"});
    EXPECT_NEAR(d.root().position().y, 1.05f, 0.03f) << "on the tower top, not on a step";
    d.Run({"wait 3.2", "expect field CatControl.skluzavka false", "expect cat near BallCatcher 1.0"});
    EXPECT_LT(d.root().position().y, 0.1f) << "the ride carried the cat down to the grass";
}

TEST(LevelVerbs, WarpAtASpotAndExpectCatNear) {
    Driven d;
    d.Level("Level3");
    d.Run({"warp at 2 -10 facing 90", "expect cat near Skateboard 2.6"});
    EXPECT_NEAR(d.root().position().x, 2, 1e-3);
    EXPECT_NEAR(d.root().position().z, -10, 1e-3);
    EXPECT_NEAR(d.root().forward().x, 1, 1e-3);
    EXPECT_NE(d.Fails("expect cat near Skateboard 2").find("is 2.5"), std::string::npos);
    EXPECT_NE(d.Fails("warp at 2 nowhere").find("usage"), std::string::npos);
    EXPECT_NE(d.Fails("warp at 500 500").find("no floor"), std::string::npos);
    EXPECT_NE(d.Fails("warp Skateboard facing north").find("usage"), std::string::npos);
}

TEST(LevelVerbs, HudReadsTheTaskLines) {
    Driven d;
    EXPECT_NE(d.Fails("hud").find("no GamePanel"), std::string::npos);
    d.Level("Level4");
    d.Run({"hud", "expect hud 0 Scratch carpets:  0 / 3", "expect hud 5 "});
    EXPECT_NE(d.out.str().find("hud 2 \"Break vases:  0 / 6\""), std::string::npos) << d.out.str();
    EXPECT_NE(d.Fails("expect hud 0 Scratch carpets:  1 / 3").find("shows \"Scratch carpets:  0 / 3\""),
              std::string::npos);
    EXPECT_NE(d.Fails("expect hud 6 x").find("0 to 5"), std::string::npos);
}

TEST(LevelVerbs, TouchHoldsAFingerOnlyWhereOneCouldBe) {
    Driven d;
    d.Level("Level1");
    // The opening message lies over the HUD until it is closed.
    EXPECT_NE(d.Fails("touch GamePanel.jumpBtn down").find("covered by"), std::string::npos);
    d.Run({"tap MsgPanel.okBtm", "wait 0.6"});
    EXPECT_NE(d.Fails("touch GamePanel.takeBtn down").find("not active"), std::string::npos);
    EXPECT_NE(d.Fails("touch GamePanel.jumpBtn up").find("no finger"), std::string::npos);
    d.Run({"touch GamePanel.jumpBtn down", "expect field CatControl.skokk true"});
    EXPECT_NE(d.Fails("touch GamePanel.jumpBtn down").find("already"), std::string::npos);
    d.Run({"touch GamePanel.jumpBtn up", "wait 1", "expect field CatControl.skokk false"});
    // Fingers by number still work as they always did.
    d.Run({"touch 3 down 10 10", "touch 3 up 10 10"});
}

}  // namespace
}  // namespace vm
