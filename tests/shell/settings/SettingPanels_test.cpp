// The settings, exit, logout and side-bar panels on the real content: the channel's entries,
// the sound switch through the progress store, the exit question or the native quit dialog,
// logout, the side bar and the back key.
#include "shell/settings/BackKeyExit.h"
#include "shell/settings/ExitPanel.h"
#include "shell/settings/LogoutPanel.h"
#include "shell/settings/SettingPanel.h"
#include "shell/settings/SidebarPanel.h"

#include "bridge/ads/AdShowView.h"
#include "platform/input/Input.h"
#include "platform/ui/Widgets.h"
#include "tests/shell/menu/MenuGame.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::MenuGame;

// Opens the settings, exit, logout and side-bar panels over the running menu, clicks their buttons
// and checks what is shown and which native calls went out. Panels that depend on the channel put
// a request in the receiver's ActionCh, and the test plays the native side by answering it with
// JSON. Native calls are judged from a mark taken just before the action, so earlier ones do not
// count. After a click that closes or opens a panel, 0.7 s are run before its state is read.
bool Shown(const Ref<Button>& b) { return b && b->gameObject().activeInHierarchy(); }

struct SettingsTest : ::testing::Test {
    MenuGame game;
    ClientIdeMessage* receiver = nullptr;

    // Entering the menu may leave channel requests waiting. They are used up here with an empty
    // answer, so that the answer a test gives later reaches the request of the panel it opened.
    void SetUp() override {
        ASSERT_NE(game.EnterMenu(), nullptr);
        receiver = ClientIdeMessage::Instance();
        ASSERT_NE(receiver, nullptr);
        AnswerChannel("");
    }
    /// Answers every waiting channel request with `answer`.
    void AnswerChannel(const std::string& answer) {
        while (!receiver->ActionCh.empty()) game.Answer("callChannel", answer);
    }
    // The answer is sent after opening, because the panel's own request has to be waiting by then;
    // with ActionCh empty, AnswerChannel sends nothing. The result is null if the open panel is
    // not a SettingPanel.
    SettingPanel* OpenSettings(const std::string& channel) {
        auto* panel = dynamic_cast<SettingPanel*>(game.Open("SettingPanel"));
        AnswerChannel(channel);
        return panel;
    }
};

TEST_F(SettingsTest, ChannelChoosesTheLogoutEntryAndTheMail) {
    struct Case {
        const char* answer;
        bool logout, mail, privacy, more;
        const char* mailText;
    };
    // A key left out of the answer counts as false, so each row also checks that the entries it
    // does not name stay hidden. Without a mail address the text is still written, as the bare
    // "Email:".
    const Case cases[] = {
        {R"({"showLogout":true,"showMail":true,"mail":"help@velmora.invalid"})", true, true, false, false,
         "Email:help@velmora.invalid"},
        {R"({"ysclBtn":true,"moreGames":true})", false, false, true, true, "Email:"},
        {"{}", false, false, false, false, "Email:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        SettingPanel* panel = OpenSettings(c.answer);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(Shown(panel->logoutBtn), c.logout);
        EXPECT_EQ(panel->email->gameObject().activeInHierarchy(), c.mail);
        EXPECT_EQ(panel->email->text, c.mailText);
        // The privacy and more-games buttons belong to the AdShowView on the same object, not to
        // SettingPanel, but follow the same channel answer.
        const AdShowView* view = panel->gameObject().GetComponent<AdShowView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Shown(view->policyButton), c.privacy);
        EXPECT_EQ(Shown(view->moreButton), c.more);
        MenuGame::Click(panel->closeBtn.get());
        // All cases share one menu, so the panel must be gone before the next one opens; otherwise
        // the next answer could be checked against the old panel.
        game.Run(0.7f);
        EXPECT_EQ(game.PanelState("SettingPanel"), "absent");
    }
}

TEST_F(SettingsTest, OpeningAndClosingAskForTheirAds) {
    const std::size_t mark = game.callCount();
    SettingPanel* panel = OpenSettings("{}");
    EXPECT_TRUE(game.Sent("TestADShowNative 101", mark));
    // A new mark after opening, so that a 106 ad sent earlier, for instance by the menu, cannot
    // pass for the one the closing click asks for.
    const std::size_t closing = game.callCount();
    MenuGame::Click(panel->closeBtn.get());
    EXPECT_TRUE(game.Sent("ADShowNative 106", closing));
}

// One switch drives both stored volumes and the listener volume. The two buttons take turns: the
// close button shows while sound is on, the open button while it is off.
TEST_F(SettingsTest, SoundSwitchChangesTheStoredVolumesForTheRestOfTheRun) {
    SettingPanel* panel = OpenSettings("{}");
    BrawnManager& progress = game.progress();
    EXPECT_TRUE(Shown(panel->musicCloseBtn));
    EXPECT_FALSE(Shown(panel->musicOpenBtn));
    EXPECT_FALSE(Shown(panel->soundOpenBtn));  // the sound pair has no handler and is not offered

    MenuGame::Click(panel->musicCloseBtn.get());
    EXPECT_EQ(progress.MusicValue(), 0.0f);
    EXPECT_EQ(progress.SoundValue(), 0.0f);
    EXPECT_EQ(game.engine->audio().listenerVolume, 0.0f);
    EXPECT_TRUE(Shown(panel->musicOpenBtn));
    EXPECT_FALSE(Shown(panel->musicCloseBtn));

    // Opened again, the panel offers to turn the sound back on.
    MenuGame::Click(panel->closeBtn.get());
    game.Run(0.7f);
    // The first panel was closed, so the pointer is fetched again; the buttons of the new one can
    // get their state only from what the first click stored.
    panel = OpenSettings("{}");
    EXPECT_TRUE(Shown(panel->musicOpenBtn));
    EXPECT_FALSE(Shown(panel->musicCloseBtn));
    MenuGame::Click(panel->musicOpenBtn.get());
    EXPECT_EQ(progress.MusicValue(), 1.0f);
    EXPECT_EQ(progress.SoundValue(), 1.0f);
    EXPECT_EQ(game.engine->audio().listenerVolume, 1.0f);
}

TEST_F(SettingsTest, ExitAsksOrGoesStraightToTheQuitDialog) {
    struct Case {
        const char* answer;
        bool asks;
    };
    for (const Case c : {Case{R"({"showExit":true})", true}, Case{R"({"showExit":false})", false}}) {
        SCOPED_TRACE(c.answer);
        SettingPanel* panel = OpenSettings("{}");
        // Taken after the settings panel has opened and before the click, so the calls counted are
        // those of the exit button and of the channel's answer to it.
        const std::size_t mark = game.callCount();
        MenuGame::Click(panel->exitBtn.get());
        AnswerChannel(c.answer);
        game.Run(0.7f);
        // Sent compares the whole "name parameter" text, so a call without a parameter is written
        // with the space at its end.
        EXPECT_EQ(game.Sent("ADShowQuit ", mark), !c.asks);
        EXPECT_EQ(game.Sent("ADShowNative 101", mark), c.asks);
        EXPECT_EQ(game.PanelState("ExitPanel") == "open", c.asks);
        if (c.asks) {
            auto* exit = dynamic_cast<ExitPanel*>(game.ui().Find("ExitPanel"));
            ASSERT_NE(exit, nullptr);
            // Answering no must close the question without the quit dialog, hence a mark of its
            // own, separate from the one for yes.
            const std::size_t no = game.callCount();
            MenuGame::Click(exit->noBtn.get());
            game.Run(0.7f);
            EXPECT_FALSE(game.Sent("ADShowQuit ", no));
            EXPECT_EQ(game.PanelState("ExitPanel"), "absent");

            MenuGame::Click(panel->exitBtn.get());
            // Each click on the exit button asks the channel anew, so the answer has to be given a
            // second time.
            AnswerChannel(c.answer);
            game.Run(0.7f);
            // The first question was removed when no was clicked; its pointer must not be used
            // again.
            exit = dynamic_cast<ExitPanel*>(game.ui().Find("ExitPanel"));
            ASSERT_NE(exit, nullptr);
            const std::size_t yes = game.callCount();
            MenuGame::Click(exit->yesBtn.get());
            game.Run(0.7f);
            EXPECT_TRUE(game.Sent("ADShowQuit ", yes));
            EXPECT_EQ(game.PanelState("ExitPanel"), "absent");
        }
        // The settings panel stays open beneath the exit question in either case and is closed
        // here for the next round.
        MenuGame::Click(panel->closeBtn.get());
        game.Run(0.7f);
    }
}

TEST_F(SettingsTest, LogoutAsksAndStaysOpen) {
    SettingPanel* panel = OpenSettings(R"({"showLogout":true})");
    MenuGame::Click(panel->logoutBtn.get());
    game.Run(0.7f);
    auto* logout = dynamic_cast<LogoutPanel*>(game.ui().Find("LogoutPanel"));
    ASSERT_NE(logout, nullptr);
    const std::size_t mark = game.callCount();
    MenuGame::Click(logout->yesBtn.get());
    game.Run(0.7f);
    EXPECT_TRUE(game.Sent("onLogout ", mark));
    // Yes sends the logout call but leaves the panel up; it takes the no button to close it.
    EXPECT_EQ(game.PanelState("LogoutPanel"), "open");
    MenuGame::Click(logout->noBtn.get());
    game.Run(0.7f);
    EXPECT_EQ(game.PanelState("LogoutPanel"), "absent");
}

TEST_F(SettingsTest, SideBarOpensTheChannelsViewOrJustCloses) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        // Taken before opening, because the same mark serves for the 108 ad, sent as the panel
        // opens, and for the call made by the button.
        const std::size_t mark = game.callCount();
        auto* panel = dynamic_cast<SidebarPanel*>(game.Open("SidebarPanel"));
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(game.Sent("ADShowNative 108", mark));
        // Both buttons close the panel, but the channel's view is asked for only by okBtm.
        MenuGame::Click((ok ? panel->okBtm : panel->closeBtn).get());
        game.Run(0.7f);
        EXPECT_EQ(game.Sent("onShowSideCardView ", mark), ok);
        EXPECT_EQ(game.PanelState("SidebarPanel"), "absent");
    }
}

TEST_F(SettingsTest, BackKeyOpensTheExitQuestionOnce) {
    Input& input = Input::Of(*game.engine);
    input.SetKey(KeyCode::Escape, true);
    game.engine->Step(test::kFrame);
    // The release gets a frame of its own, so that the next SetKey counts as a second press and
    // not as the same key still held.
    input.SetKey(KeyCode::Escape, false);
    game.engine->Step(test::kFrame);
    input.SetKey(KeyCode::Escape, true);  // pressed again before the channel answered
    game.engine->Step(test::kFrame);
    input.SetKey(KeyCode::Escape, false);
    AnswerChannel(R"({"showExit":true})");
    game.Run(0.7f);
    EXPECT_EQ(game.PanelState("ExitPanel"), "open");
    const std::size_t mark = game.callCount();
    input.SetKey(KeyCode::Escape, true);
    game.engine->Step(test::kFrame);
    input.SetKey(KeyCode::Escape, false);
    game.Run(0.1f);
    EXPECT_TRUE(receiver->ActionCh.empty());  // open already: no new question
    EXPECT_FALSE(game.Sent("ADShowQuit ", mark));
}

}  // namespace
}  // namespace vm
