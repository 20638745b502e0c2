// The GUI verbs against a component drawing in the driver's game: listing, checking, pressing and
// typing, and the failures a script gets for controls that are missing or disabled.
#include "app/driver/ScriptDriver.h"
#include "platform/core/Engine.h"
#include "tests/platform/core/TempContent.h"
#include "tests/platform/gui/GuiProbe.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vm {
namespace {

// Follows one window through a whole script: the probe's lambda draws it, and the locals it
// captures show what the verbs did to the controls.
TEST(GuiVerbs, ScriptsSeePressAndTypeIntoWhatTheGuiDraws) {
    test::TempContent data;
    GameOptions options;
    options.dataDir = data.dir();
    options.contentDir = VELMORA_SOURCE_DIR "/content";
    options.language = "en";
    std::ostringstream out;
    ScriptDriver driver(options, out);

    int joins = 0;
    bool focusAsked = false;
    std::string name = "PLAYER 1";
    test::MakeGuiProbe(driver.engine(), [&](Gui& gui) {
        gui.BeginWindow({100, 100, 400, 300}, "");
        gui.SetNextControlName("Name");
        // The limit of 10 leaves room on purpose: "PLAYER 1" has 8 characters, Z makes 9, and X
        // would still fit. When X does not arrive below, the lost focus is the reason and not the
        // length.
        name = gui.TextField(name, 10);
        // Asked for once only. Asking on every draw would hand the focus back after the button
        // press, and the later "type X" would reach the field.
        if (!focusAsked) gui.FocusControl("Name");
        focusAsked = true;
        if (gui.Button("JOIN ROOM", {.width = 100})) ++joins;
        // Set after JOIN ROOM is drawn, so CREATE ROOM is the one button that the listing and the
        // press below find disabled.
        gui.enabled = false;
        gui.Button("CREATE ROOM");
        gui.EndWindow();
    });
    ASSERT_EQ(driver.Execute("frames 1"), "");
    ASSERT_EQ(driver.Execute("gui"), "");
    EXPECT_NE(out.str().find("button \"JOIN ROOM\" at "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("button \"CREATE ROOM\" at "), std::string::npos);
    EXPECT_NE(out.str().find("disabled"), std::string::npos);
    EXPECT_EQ(driver.Execute("expect gui \"JOIN ROOM\""), "");

    ASSERT_EQ(driver.Execute("type Z"), "");
    EXPECT_EQ(name, "PLAYER 1Z");
    EXPECT_EQ(driver.Execute("press \"JOIN ROOM\""), "");
    EXPECT_EQ(joins, 1);
    ASSERT_EQ(driver.Execute("type X"), "");
    EXPECT_EQ(name, "PLAYER 1Z") << "the press on the button took the focus from the field";

    struct Case {
        const char* line;
        const char* failure;  // part of the failure text
    };
    const Case failures[] = {
        {"press \"CREATE ROOM\"", "disabled"},
        {"press Nothing", "no GUI button"},
        {"expect gui Nothing", "no GUI control"},
        {"press", "usage"},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.line);
        // The streamed Execute is evaluated only when the check fails, so a passing case runs its
        // line once.
        EXPECT_NE(driver.Execute(c.line).find(c.failure), std::string::npos) << driver.Execute(c.line);
    }
    // Still 1 from the earlier press: none of the refused lines landed on JOIN ROOM instead.
    EXPECT_EQ(joins, 1);
}

TEST(GuiVerbs, TypingGoesToTheFocusedFieldUpToItsLength) {
    test::TempContent data;
    GameOptions options;
    options.dataDir = data.dir();
    options.contentDir = VELMORA_SOURCE_DIR "/content";
    std::ostringstream out;
    ScriptDriver driver(options, out);
    std::string name;
    bool focus = true;
    test::MakeGuiProbe(driver.engine(), [&](Gui& gui) {
        gui.SetNextControlName("Name");
        // The limit of 8 cuts the 12 characters of "ROOM NAME 42" down to "ROOM NAM".
        name = gui.TextField(GuiRect{10, 10, 200, 25}, name, 8);
        if (focus) gui.FocusControl("Name");
        focus = false;
    });
    ASSERT_EQ(driver.Execute("frames 2"), "");
    ASSERT_EQ(driver.Execute("type \"ROOM NAME 42\""), "");
    EXPECT_EQ(name, "ROOM NAM");
    // Finds a text field by its content, where the first test finds a button by its caption.
    EXPECT_EQ(driver.Execute("expect gui \"ROOM NAM\""), "");
}

}  // namespace
}  // namespace vm
