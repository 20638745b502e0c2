// The driver's panel vocabulary against the real game set-up and the game's panel templates: open,
// close, the registry's state, labels, taps that go through the UI raycast (and fail on covered
// or hidden buttons), elements of lists of links, and the time scale.
#include "app/driver/verbs/PanelVerbs.h"

#include "app/driver/ScriptDriver.h"
#include "shell/ui/UIManager.h"
#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vm {
namespace {

namespace fs = std::filesystem;

// Boots the script driver on a temporary content folder holding three of the game's own panel
// templates, then feeds it command lines as a script would. `Run` returns an empty string on
// success and the failure text otherwise, so expected failures are compared as plain strings. What
// a command prints goes to `out` instead, and `Printed` empties it on each read. Panels fade in
// engine time, so the tests put `wait` commands between opening or closing a panel and checking
// the outcome.
class PanelVerbs : public ::testing::Test {
protected:
    test::TempContent content;
    test::TempContent data;
    std::ostringstream out;
    // Declared last and so destroyed first, while the stream and both folders it was given still
    // exist.
    std::unique_ptr<ScriptDriver> driver;

    void SetUp() override {
        content.Build({"Boot"});
        content.Scene("Boot",
                      {{{"name", "ClientIdeMessage"}, {"components", {{{"type", "ClientIdeMessage"}}}}}});
        const fs::path source = fs::path(VELMORA_SOURCE_DIR) / "content" / "resources";
        for (const char* file : {"UI/Canvas.json", "UI/TipsPanel.json", "UI/MsgPanel.json"}) {
            // `copy_file` doesn't create missing folders, so the target's parent has to be there
            // first.
            fs::create_directories((content.dir() / "resources" / file).parent_path());
            fs::copy_file(source / file, content.dir() / "resources" / file);
        }
        GameOptions options;
        options.dataDir = data.dir();
        options.contentDir = content.dir();
        // Fixed because the tests compare label text such as "Collect".
        options.language = "en";
        driver = std::make_unique<ScriptDriver>(options, out);
        // A failed boot stops the test here, before its body uses the driver.
        ASSERT_EQ(Run("boot"), "");
    }

    std::string Run(const std::string& line) { return driver->Execute(line); }
    /// What the commands since the last call printed.
    std::string Printed() {
        std::string s = out.str();
        out.str("");
        return s;
    }
};

TEST_F(PanelVerbs, OpensListsReadsAndClosesPanels) {
    EXPECT_EQ(Run("panels"), "");
    EXPECT_NE(Printed().find("panels: none"), std::string::npos);
    EXPECT_EQ(Run("expect panel TipsPanel absent"), "");

    EXPECT_EQ(Run("open TipsPanel"), "");
    // Gives the fade-in time to end before the panel is read and tapped.
    EXPECT_EQ(Run("wait 0.7"), "");
    EXPECT_EQ(Run("expect panel TipsPanel open"), "");
    EXPECT_EQ(Run("expect panel TipsPanel hidden"), "panel TipsPanel is open, expected hidden");
    EXPECT_EQ(Run("text TipsPanel.getBtn"), "");
    EXPECT_NE(Printed().find("TipsPanel.getBtn = \"Collect\""), std::string::npos)
        << "a button reads as its label";
    EXPECT_EQ(Run("expect text TipsPanel.countText 0"), "");
    EXPECT_EQ(Run("expect text TipsPanel.countText 5"), "TipsPanel.countText shows \"0\", expected \"5\"");

    // This button closes its panel. The panel counts as open until the fade-out ends, and only
    // then leaves the registry, which is why the same check is made on both sides of the wait.
    EXPECT_EQ(Run("tap TipsPanel.getBtn"), "");
    EXPECT_NE(Printed().find("clicked GetBtn"), std::string::npos);
    EXPECT_EQ(Run("expect panel TipsPanel open"), "") << "still fading out";
    EXPECT_EQ(Run("wait 0.6"), "");
    EXPECT_EQ(Run("expect panel TipsPanel absent"), "");

    EXPECT_EQ(Run("open MsgPanel"), "");
    // Closed with no wait after opening, so the fade-in is cut short; the panel must still be gone
    // 0.6 s later.
    EXPECT_EQ(Run("close MsgPanel"), "");
    EXPECT_EQ(Run("wait 0.6"), "");
    EXPECT_EQ(Run("expect panel MsgPanel absent"), "");
    // Closing a panel that isn't registered succeeds and prints a note, so a script may close one
    // without checking first.
    EXPECT_EQ(Run("close MsgPanel"), "");
    EXPECT_NE(Printed().find("MsgPanel is not registered: nothing to close"), std::string::npos);
}

TEST_F(PanelVerbs, TapsOnlyWhatAFingerCouldReach) {
    EXPECT_EQ(Run("open TipsPanel"), "");
    // Opened second, so it lies over TipsPanel and takes the taps meant for the button beneath.
    EXPECT_EQ(Run("open MsgPanel"), "");
    EXPECT_EQ(Run("wait 0.7"), "");
    const std::string covered = Run("tap TipsPanel.getBtn");
    EXPECT_NE(covered.find("nothing was hit"), std::string::npos) << covered;
    EXPECT_NE(covered.find("is covered by"), std::string::npos) << covered;

    // Closes the message, but it goes on covering the button until its fade-out ends, hence the
    // wait before the next tap.
    EXPECT_EQ(Run("tap MsgPanel.okBtm"), "");
    EXPECT_EQ(Run("wait 0.6"), "");
    EXPECT_EQ(Run("tap TipsPanel.getBtn"), "") << "uncovered once the message has gone";
    EXPECT_EQ(Run("wait 0.6"), "");

    // A panel fetched but never shown is registered and hidden; its buttons take no taps.
    UIManager::Of(driver->engine()).GetPanel("MsgPanel");
    EXPECT_EQ(Run("expect panel MsgPanel hidden"), "");
    EXPECT_EQ(Run("panels"), "");
    EXPECT_NE(Printed().find("panel MsgPanel hidden"), std::string::npos);
    const std::string hidden = Run("tap MsgPanel.okBtm");
    EXPECT_NE(hidden.find("is not active"), std::string::npos) << hidden;
    EXPECT_EQ(Run("expect active MsgPanel.okBtm false"), "");
}

TEST_F(PanelVerbs, NamesElementsOfListsOfLinks) {
    EXPECT_EQ(Run("open TipsPanel"), "");
    EXPECT_EQ(Run("wait 0.7"), "");
    EXPECT_EQ(Run("expect active TipsPanel.buttons[0] true"), "");
    // No wait follows, because the cases below need TipsPanel to be live still: once it is gone,
    // they would fail with "no live" instead of their own messages.
    EXPECT_EQ(Run("tap TipsPanel.buttons[0]"), "");
    struct Case {
        const char* line;
        const char* failure;
    };
    // The texts are compared whole, since they are what a script's writer sees. In these cases
    // `tap` puts its full command in front of the reason, while the other commands return the
    // reason alone. An index is checked for form first and then for range: [x] can't be read as a
    // number, and [3] can but is past the single element.
    const Case cases[] = {
        {"expect active TipsPanel.buttons[3] true", "TipsPanel.buttons has 1 elements, so no [3]"},
        {"expect active TipsPanel.buttons true",
         "TipsPanel.buttons is a list: name an element, e.g. buttons[0]"},
        {"tap TipsPanel.countText[0]",
         "tap TipsPanel.countText[0]: TipsPanel.countText is not a list of links"},
        {"tap TipsPanel.buttons[x]", "tap TipsPanel.buttons[x]: bad element index in 'TipsPanel.buttons[x]'"},
        {"text TipsPanel.fadeTime", "TipsPanel.fadeTime is not a link to an object"},
        {"text TipsPanel.nothing", "TipsPanel has no field 'nothing'"},
        {"tap NoPanel.getBtn", "tap NoPanel.getBtn: no live NoPanel"},
        {"tap TipsPanel", "tap TipsPanel: expected TYPE.FIELD or TYPE.FIELD[N], got 'TipsPanel'"},
        {"open NoPanel", "could not open NoPanel (no template UI/NoPanel with that panel; see the log)"},
        {"expect panel TipsPanel gone", "usage: expect panel TYPE open|hidden|absent"},
        {"timescale fast", "not a time scale: 'fast'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run(c.line), c.failure);
    }
}

TEST_F(PanelVerbs, PrintsAndSetsTheTimeScale) {
    EXPECT_EQ(Run("timescale"), "");
    // The line break in the searched text keeps "timescale 1" from matching a longer number such
    // as 1.5 or 10.
    EXPECT_NE(Printed().find("timescale 1\n"), std::string::npos);
    EXPECT_EQ(Run("timescale 0"), "");
    // Zero is a valid scale, meaning paused. Setting it changes the engine's own clock and prints
    // the new value, just as asking for it does.
    EXPECT_EQ(driver->engine().time().timeScale, 0.0f);
    EXPECT_NE(Printed().find("timescale 0\n"), std::string::npos);
}

}  // namespace
}  // namespace vm
