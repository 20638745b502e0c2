// The main menu on the real content: first start, the brawn label and its regeneration timer, the
// channel-dependent buttons, where every button leads (or why it does nothing yet) and the
// background picture from the native side.
#include "shell/menu/MainPanel.h"

#include "bridge/ClientIdeMessage.h"
#include "platform/content/Base64.h"
#include "platform/content/Content.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Widgets.h"
#include "tests/shell/menu/MenuGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vm {
namespace {

using namespace std::chrono_literals;
using test::kFrame;
using test::MenuGame;

// Each test here builds its own game, enters the menu scene and compares labels, visible buttons,
// stored values and native calls with what it expects. Stored values and clock times that the menu
// must start from are set before EnterMenu. Checks on the effect of an action take a count of
// calls or sounds first and look only at what came after it. Native replies are fed in by hand
// through Answer, so a test decides when they arrive. Shown counts an empty reference as not
// shown, and a button under an inactive parent too.
bool Shown(const Ref<Button>& b) { return b && b->gameObject().activeInHierarchy(); }

TEST(MainPanel, FirstLaunchShowsNoCoinsAFullBarAndNoTimer) {
    MenuGame game;
    MainPanel* menu = game.EnterMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->coins->text, "0");
    EXPECT_EQ(menu->brawns->text, "10/10");
    EXPECT_FALSE(menu->brawnsTime->gameObject().activeSelf());
    // Reading the store by key checks what was written, not only what the labels show.
    KeyValueStore& store = game.engine->store();
    EXPECT_EQ(store.GetInt("FirstVelmoraValue"), 1);
    EXPECT_EQ(store.GetInt("VelmoraBrawns"), 10);
    EXPECT_EQ(store.GetInt("VelmoraLevels"), 1);
    EXPECT_FALSE(store.GetString("VelmoraBrawnsTime").empty());
}

TEST(MainPanel, BelowTheMaximumTheTimerCountsUpUntilTheBrawnIsBack) {
    MenuGame game;
    const auto start = Clock::ParseLocal("2026-12-22 10:00:00");
    ASSERT_TRUE(start);
    // The clock and the stored regeneration time get the same moment, so the elapsed time starts
    // at zero whatever the real date is.
    game.engine->clock().Set(*start);
    // An earlier run: first start done, one brawn spent, the last regeneration just now.
    KeyValueStore& store = game.engine->store();
    // With the first start marked as done, the 9 brawns below survive. Otherwise the first start
    // would write its own 10, as in the test above.
    store.SetInt("FirstVelmoraValue", 1);
    store.SetInt("VelmoraLevels", 1);
    store.SetInt("VelmoraBrawns", 9);
    store.SetString("VelmoraBrawnsTime", Clock::FormatLocal(*start));

    MainPanel* menu = game.EnterMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->brawns->text, "9/10");
    EXPECT_TRUE(menu->brawnsTime->gameObject().activeSelf());
    // Only whole seconds show, without a leading zero. EnterMenu has already run 0.7 seconds, so
    // the text is still 0:0, and each further second below adds one.
    EXPECT_EQ(menu->brawnsTime->text, "0:0");
    game.Run(1.0f);
    EXPECT_EQ(menu->brawnsTime->text, "0:1");
    game.Run(1.0f);
    EXPECT_EQ(menu->brawnsTime->text, "0:2");

    // The clock jumps without any frames in between, and the single step lets the menu notice it.
    // One brawn was missing, so 9 becomes 10, and at the maximum the timer goes away.
    game.engine->clock().Advance(300s);
    game.engine->Step(kFrame);
    EXPECT_EQ(menu->brawns->text, "10/10");
    EXPECT_FALSE(menu->brawnsTime->gameObject().activeSelf());
    EXPECT_EQ(game.progress().Brawns(), 10);
}

TEST(MainPanel, TheChannelAnswerChoosesThePrivacyAndMoreGamesButtons) {
    struct Case {
        const char* answer;
        bool moreGames;
        bool privacy;
    };
    // A key left out of the answer counts as false: the second row names only moreGames, and the
    // privacy button is expected to be hidden.
    const Case cases[] = {
        {R"({"moreGames":false,"ysclBtn":true})", false, true},
        {R"({"moreGames":true})", true, false},
        {R"({"moreGames":true,"ysclBtn":true})", true, true},
        {"", false, false},  // the stored configuration: nothing shown since start-up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        MenuGame game;
        MainPanel* menu = game.EnterMenu();
        ASSERT_NE(menu, nullptr);
        // Until the native side answers, the template's buttons stay as they are.
        EXPECT_TRUE(Shown(menu->moveBtn));
        EXPECT_TRUE(Shown(menu->privacyBtn));
        // ActionCh holds the requests still waiting for a channel answer. The loop below gives
        // each the same text, so their order does not matter, and it ends only because Answer
        // takes requests off the queue.
        ClientIdeMessage* receiver = ClientIdeMessage::Instance();
        ASSERT_NE(receiver, nullptr);
        while (!receiver->ActionCh.empty()) game.Answer("callChannel", c.answer);
        EXPECT_EQ(Shown(menu->moveBtn), c.moreGames);
        EXPECT_EQ(Shown(menu->privacyBtn), c.privacy);
    }
}

TEST(MainPanel, EveryButtonOpensItsPanelOrSaysItIsNotThereYet) {
    // Each row sets either panel or call and leaves the other null. The test body branches on
    // call, so a row with neither would build a string from a null pointer.
    struct Case {
        const char* field;
        // A pointer to member lets the table name a button before any menu exists; each pass
        // applies it to its own menu.
        Ref<Button> MainPanel::*button;
        const char* panel;  // the panel it opens
        const char* call;   // or the native call it makes
    };
    const Case cases[] = {
        {"playBtn", &MainPanel::playBtn, "LevelPanel", nullptr},
        {"coinsBtn", &MainPanel::coinsBtn, "GetCoinsPanel", nullptr},
        {"brawnBtn", &MainPanel::brawnBtn, "BrawnPanel", nullptr},
        {"settingBtn", &MainPanel::settingBtn, "SettingPanel", nullptr},
        {"signBtn", &MainPanel::signBtn, "SignPanel", nullptr},
        {"shopBtn", &MainPanel::shopBtn, "ShopPanel", nullptr},
        {"turnBtn", &MainPanel::turnBtn, "TurnPanel", nullptr},
        {"packBtn", &MainPanel::packBtn, "PackPanel", nullptr},
        {"girdBtn", &MainPanel::girdBtn, "GirdPanel", nullptr},
        {"privacyBtn", &MainPanel::privacyBtn, nullptr, "YinSiZhengCe"},
        {"moveBtn", &MainPanel::moveBtn, nullptr, "ADShowMoreExciting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A fresh game for each row keeps a panel opened by one button from covering the next.
        MenuGame game;
        MainPanel* menu = game.EnterMenu();
        ASSERT_NE(menu, nullptr);
        const std::size_t sounds = game.ButtonSounds();
        const std::size_t mark = game.callCount();
        // Tap goes through the event system at the button's centre, so this also shows that
        // nothing lies over the button. Click would call the handler directly and miss that.
        EXPECT_EQ(game.Tap((menu->*c.button)->gameObject()).clicked.get(), &(menu->*c.button)->gameObject());
        game.engine->Step(kFrame);
        if (c.call) {
            EXPECT_TRUE(game.Sent(std::string(c.call) + " ", mark));
            EXPECT_EQ(game.ButtonSounds(), sounds + 1);
            continue;
        }
        // The content decides which outcome is expected, so adding a panel's template moves its
        // row to the first branch without a change to the table.
        if (game.engine->content().HasResource(std::string("UI/") + c.panel)) {
            EXPECT_EQ(game.PanelState(c.panel), "open");
            EXPECT_EQ(game.ButtonSounds(), sounds + 1);
        } else {
            // A feature still to come: one plain line, and nothing else happens.
            EXPECT_TRUE(game.engine->log().Contains(std::string("MainPanel.") + c.field + ": " + c.panel +
                                                    " is not in this build yet"));
            // The resource path must stay out of the log: the button reports the gap itself
            // instead of trying to load a template that is not there.
            EXPECT_FALSE(game.engine->log().Contains(std::string("UI/") + c.panel));
            EXPECT_EQ(game.PanelState(c.panel), "absent");
            EXPECT_EQ(game.ButtonSounds(), sounds);
            EXPECT_EQ(game.callCount(), mark);
        }
    }
}

TEST(MainPanel, TheDebugButtonDoesNothingAtAll) {
    MenuGame game;
    MainPanel* menu = game.EnterMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->debugBtn);
    // Three baselines, so that a sound, a native call or a new panel would each be noticed.
    const std::size_t sounds = game.ButtonSounds();
    const std::size_t mark = game.callCount();
    const std::size_t panels = game.ui().panelDic.size();
    menu->debugBtn->gameObject().SetActive(true);  // the template keeps it out of sight
    MenuGame::Click(menu->debugBtn.get());
    game.Run(0.2f);
    EXPECT_EQ(game.ButtonSounds(), sounds);
    EXPECT_EQ(game.callCount(), mark);
    EXPECT_EQ(game.ui().panelDic.size(), panels);
}

// Builds the native reply to the picture request: a fixed prefix, followed by the Base64 text of a
// real image or by nothing.
std::string PictureAnswer(bool withPicture) {
    if (!withPicture) return "3_TVK_";
    std::ifstream file(VELMORA_SOURCE_DIR "/content/resources/Pictures/Coin.png", std::ios::binary);
    // Reads the whole file. If it could not be opened, the vector would be empty and the reply the
    // same as without a picture, so the picture case would fail.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    return "3_TVK_" + EncodeBase64(bytes);
}

TEST(MainPanel, TheBackgroundFadesInTheNativePictureOrTurnsBlackWithoutOne) {
    for (bool withPicture : {true, false}) {
        SCOPED_TRACE(withPicture ? "with a picture" : "without a picture");
        MenuGame game;
        const std::size_t mark = game.callCount();
        MainPanel* menu = game.EnterMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(game.Sent("CustomizeImg 3", mark));
        EXPECT_TRUE(game.Sent("ADShowNative 106", mark));
        Image& bg = *menu->bgImg;
        // Fully transparent until the native side answers.
        EXPECT_EQ(bg.color, Color(0, 0, 0, 0));

        game.Answer("callImgArr", PictureAnswer(withPicture));
        // White leaves the picture's own colours unchanged; without a picture the image is plain
        // black.
        const float grey = withPicture ? 1.0f : 0.0f;
        EXPECT_EQ(glm::vec3(bg.color), glm::vec3(grey));
        // Right after the answer the fade has only begun, so alpha is checked apart from the
        // colour. It has to reach exactly 1 within the 1.05 seconds run below.
        EXPECT_LT(bg.color.a, 0.5f);
        EXPECT_EQ(static_cast<bool>(bg.sprite), withPicture);
        // The log line, which says that no main menu picture was received, must appear only in the
        // case without one.
        EXPECT_EQ(game.engine->log().Contains("未获得主菜单页面图片"), !withPicture);
        game.Run(1.05f);
        EXPECT_FLOAT_EQ(bg.color.a, 1.0f);
    }
}

TEST(MainPanel, ClosingTakesItOffAtOnceAndStopsTheTick) {
    MenuGame game;
    MainPanel* menu = game.EnterMenu();
    ASSERT_NE(menu, nullptr);
    // One brawn below the maximum gives the tick something to restore. At 10 the last check could
    // not tell a stopped tick from a running one.
    game.progress().SetBrawns(9);
    menu->ChangeBrawn();
    game.ui().HidePanel<MainPanel>();
    // Checked before any frame runs, which is what makes it "at once". After the Run below the
    // panel has left the registry, so menu is not used again.
    EXPECT_FALSE(menu->gameObject().activeSelf());
    // Longer than the 300 seconds that bring a brawn back in the timer test, so a tick still
    // running would raise the 9 to 10.
    game.engine->clock().Advance(400s);
    game.Run(1.0f);
    EXPECT_EQ(game.ui().Find("MainPanel"), nullptr);
    EXPECT_EQ(game.progress().Brawns(), 9) << "the tick ran after the menu was closed";
}

}  // namespace
}  // namespace vm
