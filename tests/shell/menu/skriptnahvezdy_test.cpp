// The stars of the level buttons: as many as the store holds for the holder, at most three, none
// for a missing or negative count.
#include "shell/menu/skriptnahvezdy.h"

#include "platform/store/KeyValueStore.h"
#include "shell/menu/LevelPanel.h"
#include "tests/shell/menu/MenuGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm {
namespace {

using test::MenuGame;

// Stars are stored per level under "level" and its number from 1, so "level3" belongs to the
// holder at index 2. The other eight holders have to stay dark in every case.
TEST(skriptnahvezdy, ShowsTheStoredStarsOnTheirLevelOnly) {
    struct Case {
        // The marker for a missing key has to differ from -2, which is really stored to try a
        // negative count.
        int stored;  // under "level3"; none when -100
        std::vector<bool> shown;
    };
    const Case cases[] = {
        {-100, {false, false, false}}, {0, {false, false, false}}, {-2, {false, false, false}},
        {2, {true, true, false}},      {3, {true, true, true}},    {7, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        MenuGame game;
        // The count goes into the store before the menu and the panel open, so the stars are right
        // from the first showing.
        if (c.stored != -100) game.engine->store().SetInt("level3", c.stored);
        game.EnterMenu();
        auto* panel = dynamic_cast<LevelPanel*>(game.Open("LevelPanel"));
        ASSERT_NE(panel, nullptr);
        std::vector<skriptnahvezdy*> holders;
        for (const Ref<GameObject>& level : panel->levelButtons)
            holders.push_back(level->GetComponentInChildren<skriptnahvezdy>(true));
        ASSERT_EQ(holders.size(), 9u);
        for (std::size_t level = 0; level < holders.size(); ++level) {
            ASSERT_NE(holders[level], nullptr);
            ASSERT_EQ(holders[level]->hvezdy.size(), 3u);
            for (std::size_t star = 0; star < 3; ++star) {
                // With 2 stored, stars 0 and 1 of index 2 are wanted and star 2 is not; with 7
                // stored, all three are.
                const bool want = level == 2 && c.shown[star];
                EXPECT_EQ(holders[level]->hvezdy[star]->activeSelf(), want)
                    << "level " << level + 1 << " star " << star + 1;
            }
        }
    }
}

}  // namespace
}  // namespace vm
