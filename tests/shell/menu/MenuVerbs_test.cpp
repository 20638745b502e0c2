// The driver's menu vocabulary against the real game: answering the pending rewarded video, and the
// checks of a waiting video, the next level and whether a button takes clicks, each failing with
// what it found.
#include "app/driver/verbs/MenuVerbs.h"

#include "app/driver/ScriptDriver.h"
#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace vm {
namespace {

// Feeds script lines to a ScriptDriver that runs the real game content and checks both ways it
// reports back. Execute returns an empty string when a line succeeds and a message when it fails,
// so a test compares the result with "" or with the exact message. Remarks that are not failures
// go to the output stream, which Printed reads and empties. SetUp brings every test to the opened
// main menu first, and the lines of a test then build on each other in order.
class MenuVerbs : public ::testing::Test {
protected:
    // The driver is given this directory and the stream below. Members are destroyed in reverse
    // order, so the driver goes first, while both still exist.
    test::TempContent data;
    std::ostringstream out;
    std::unique_ptr<ScriptDriver> driver;

    void SetUp() override {
        GameOptions options;
        options.dataDir = data.dir();
        options.contentDir = VELMORA_SOURCE_DIR "/content";
        options.language = "en";
        driver = std::make_unique<ScriptDriver>(options, out);
        // The order matters: boot, let the start scene finish, then load the menu and wait for it
        // to settle. A line that fails ends SetUp, and the test body is skipped.
        for (const char* line : {"boot", "send JPP onEnter", "wait 1.6", "load MainMenu", "wait 0.7"})
            ASSERT_EQ(Run(line), "") << line;
        // Drops the start-up output, so that a test sees only its own.
        Printed();
    }

    std::string Run(const std::string& line) { return driver->Execute(line); }
    std::string Printed() {
        std::string s = out.str();
        out.str("");
        return s;
    }
};

TEST_F(MenuVerbs, VideoAnswersTheWaitingRequestOnceAndSaysWhenNoneWaits) {
    EXPECT_EQ(Run("expect video none"), "");
    EXPECT_EQ(Run("open BrawnPanel"), "");
    EXPECT_EQ(Run("send BrawnPanel GetBrawn"), "");
    // A check that does not hold has to say what it found, so the wrong expectation is tried on
    // purpose before the right one.
    EXPECT_EQ(Run("expect video none"), "a rewarded video is still waiting for its answer");
    EXPECT_EQ(Run("expect video pending"), "");
    Printed();

    EXPECT_EQ(Run("video ok"), "");
    EXPECT_NE(Printed().find("answers the waiting request \"Brawns\""), std::string::npos);
    // A first start has 10 brawns and the video adds 10.
    EXPECT_EQ(Run("expect brawns 20"), "");
    EXPECT_EQ(Run("expect video pending"), "no rewarded video is waiting");
    // Answering with no request waiting is not a failure: the line succeeds, only the output
    // mentions it, and the balance stays at 20.
    EXPECT_EQ(Run("video ok"), "");
    EXPECT_NE(Printed().find("no request is waiting"), std::string::npos);
    EXPECT_EQ(Run("expect brawns 20"), "");

    EXPECT_EQ(Run("open GetCoinsPanel"), "");
    EXPECT_EQ(Run("send GetCoinsPanel GetCoins"), "");
    EXPECT_EQ(Run("video fail"), "");
    EXPECT_EQ(Run("expect call ADShowAlert Failed to collect coins!"), "");
    EXPECT_EQ(Run("expect coins 0"), "");

    EXPECT_EQ(Run("video"), "usage: video ok|fail");
    EXPECT_EQ(Run("video yes"), "usage: video ok|fail");
    EXPECT_EQ(Run("expect video maybe"), "usage: expect video pending|none");
}

TEST_F(MenuVerbs, ChecksTheNextLevelAndWhetherAButtonTakesClicks) {
    EXPECT_EQ(Run("expect templevel 1"), "");
    EXPECT_EQ(Run("setlevel 4"), "");
    EXPECT_EQ(Run("expect templevel 4"), "");
    EXPECT_EQ(Run("expect templevel 3"), "tempLevelId is 4, expected 3");
    EXPECT_EQ(Run("expect templevel three"), "usage: expect templevel N");

    EXPECT_EQ(Run("open LevelPanel"), "");
    // A fresh game has one level unlocked, so index 0 takes clicks and index 1 does not.
    EXPECT_EQ(Run("expect interactable LevelPanel.levelButtons[0] true"), "");
    EXPECT_EQ(Run("expect interactable LevelPanel.levelButtons[1] false"), "");
    EXPECT_EQ(Run("expect interactable LevelPanel.levelButtons[1] true"),
              "LevelPanel.levelButtons[1] does not take clicks");
    EXPECT_EQ(Run("expect interactable LevelPanel.levelButtons[0] false"),
              "LevelPanel.levelButtons[0] takes clicks");
    // An element without a Button gets its own message, so it cannot be mistaken for a button that
    // is locked.
    EXPECT_EQ(Run("expect interactable LevelPanel.pages[0] true"), "LevelPanel.pages[0] has no Button");
    // Nine elements have the indexes 0 to 8, so 9 is the first one out of range.
    EXPECT_EQ(Run("expect interactable LevelPanel.levelButtons[9] true"),
              "LevelPanel.levelButtons has 9 elements, so no [9]");
    EXPECT_EQ(Run("expect interactable LevelPanel.levelButtons[0]"),
              "usage: expect interactable PANEL.FIELD[N] true|false");
}

}  // namespace
}  // namespace vm
