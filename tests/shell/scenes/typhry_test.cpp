// The single-player mark of a level: stored as the level is built, whatever was stored before,
// with the first of the two objects shown; a level missing the objects still gets the mark.
#include "shell/scenes/typhry.h"

#include "platform/store/KeyValueStore.h"
#include "tests/shell/scenes/SceneFlowGame.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::SceneFlowGame;

TEST(typhry, MarksSinglePlayerAndShowsTheFirstObjectAsTheLevelIsBuilt) {
    for (int before : {0, 2}) {
        SCOPED_TRACE(before);
        SceneFlowGame game;
        game.engine->store().SetInt("single", before);
        game.Enter("Level1");  // only the frame that builds the level: nothing has started yet
        EXPECT_EQ(game.engine->store().GetInt("single"), 1);
        EXPECT_TRUE(game.engine->log().Contains("单人>1"));
        GameObject* single = game.engine->Find("SinglePlayer");
        ASSERT_NE(single, nullptr);
        EXPECT_TRUE(single->activeSelf());
        EXPECT_EQ(game.engine->Find("MultiPlayer"), nullptr) << "the multiplayer object is still shown";
    }
}

TEST(typhry, WithoutItsObjectsStillMarksSinglePlayer) {
    SceneFlowGame game;
    GameObject& o = game.engine->CreateObject("GameMode");
    o.AddComponent<typhry>();
    EXPECT_EQ(game.engine->store().GetInt("single"), 1);
    EXPECT_TRUE(game.engine->log().Contains("typhry: obj[0] is not set"));
    EXPECT_TRUE(game.engine->log().Contains("typhry: obj[1] is not set"));
}

}  // namespace
}  // namespace vm
