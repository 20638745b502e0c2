// The lucky bags: the pushes that start them and those that are dropped, the tap bar with its decay,
// the coin-only bag's half threshold, the late close button, the rain's buttons and its end, the
// videos and their prizes, and the game behind that stands still only while an event is open.
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "rewards/luckybag/FDPanel.h"
#include "rewards/luckybag/FDYPanel.h"
#include "rewards/luckybag/GunFDPanel.h"
#include "rewards/luckybag/JOperateFunction.h"
#include "rewards/luckybag/LuckyBag.h"
#include "rewards/luckybag/RainAnime.h"
#include "shell/ui/TipsPanel.h"
#include "tests/shell/menu/MenuGame.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace vm {
namespace {

using test::MenuGame;

/// The menu with the operation receiver the first scene leaves behind.
struct BagGame : MenuGame {
    // The receiver exists before the menu is entered and has to outlive that scene change, since
    // the pushes are answered by it. LBR and RP are the template paths for the rain and for the
    // single bag.
    BagGame() {
        GameObject& o = engine->CreateObject("JOperateFunction");
        receiver = o.AddComponent<JOperateFunction>();
        receiver->LBR = "Operate/LBR";
        receiver->RP = "Operate/RP";
        menu = EnterMenu();
        // With both balances at zero, what a test reads later is the prize itself.
        progress().SetCoins(0);
        progress().SetBrawns(0);
    }
    /// The push as the native side sends it, then the frames that open the panel.
    void Push(const std::string& type) {
        Answer("callAcceptOperate", type);
        Run(0.2f);
    }
    // Looks the panel up on each call and gives null when it is absent, so it also serves to check
    // that nothing opened.
    FDPanel* Bag() { return dynamic_cast<FDPanel*>(ui().Find("FDPanel")); }
    FDYPanel* RainPanel() { return dynamic_cast<FDYPanel*>(ui().Find("FDYPanel")); }
    float timeScale() const { return engine->time().timeScale; }
    // Counts the native calls from `mark` on that are named ADShowVideo and whose parameter is
    // exactly `purpose`. This is the plain request; VideoRequestsSince counts the test form.
    std::size_t NonTestVideos(std::size_t mark, const std::string& purpose) const {
        std::size_t n = 0;
        const auto& calls = engine->native().Calls();
        for (std::size_t i = mark; i < calls.size(); ++i)
            n += calls[i].name == "ADShowVideo" && calls[i].parameter == purpose;
        return n;
    }

    JOperateFunction* receiver = nullptr;
    MainPanel* menu = nullptr;
};

// One push has to do three things together: open the panel, set the time scale to 0 and leave one
// tagged copy in the scene. The number of taps is drawn at random, so only its range is checked.
TEST(FDPanel, APushOpensTheBagAndStopsTheGameBehind) {
    BagGame game;
    game.Push("Random props");
    FDPanel* bag = game.Bag();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(game.PanelState("FDPanel"), "open");
    EXPECT_EQ(game.timeScale(), 0.0f);
    EXPECT_GE(bag->btnMax, FDPanel::kMinTaps);
    EXPECT_LE(bag->btnMax, FDPanel::kMaxTaps);
    // Exactly the drawn look shows, with its texts.
    for (int i = 0; i < FDPanel::kLooks; ++i)
        EXPECT_EQ(bag->FdTypeObj[i]->activeSelf(), i == bag->fdIndex) << i;
    EXPECT_EQ(bag->fdBtnText->text, "OPEN");
    EXPECT_FALSE(bag->fdContext->text.empty());
    EXPECT_EQ(game.engine->FindGameObjectsWithTag("FD").size(), 1u);
    EXPECT_TRUE(game.engine->log().Contains("随机道具事件处理"));
}

TEST(FDPanel, QuickTapsReachTheVideoAndCloseTheBag) {
    BagGame game;
    game.Push("Random props");
    FDPanel* bag = game.Bag();
    ASSERT_NE(bag, nullptr);
    // Replaces the drawn number, so that the third tap is the one that counts.
    bag->btnMax = 3;
    const std::size_t mark = game.callCount();
    // No frame runs between the clicks, so the bar has no time to fall and stands at 1, 2 and 3.
    for (int i = 0; i < 3; ++i) MenuGame::Click(bag->openBtn.get());
    EXPECT_EQ(game.NonTestVideos(mark, "Random props"), 1u);
    EXPECT_EQ(game.VideoRequestsSince(mark, "Random props"), 0u);  // the real form, not the test form
    int vibrations = 0;
    // Matches by prefix, because each entry is expected to begin with the call's name and may go
    // on with its parameter. One short vibration belongs to each tap.
    for (const std::string& call : game.CallsSince(mark)) vibrations += call.starts_with("onVibrateShort");
    EXPECT_EQ(vibrations, 3);
    EXPECT_TRUE(game.engine->log().Contains(luckybag::kVideoMessage));
    EXPECT_FLOAT_EQ(bag->btnNum, 0.0f);
    // Closed at once: the copy goes and the game runs again, whatever the video does.
    EXPECT_EQ(game.timeScale(), 1.0f);
    // The time scale is back at once, but the panel needs these frames to disappear.
    game.Run(0.7f);
    EXPECT_EQ(game.PanelState("FDPanel"), "absent");
    EXPECT_TRUE(game.engine->FindGameObjectsWithTag("FD").empty());
    // The event's copy hangs under the receiver; one left there would make the next push think
    // that an event is still running.
    EXPECT_EQ(game.receiver->transform().childCount(), 0);
}

// A tap adds 1 and each second takes 1 away. The bar falls although the time scale is 0, so it has
// to run on unscaled time.
TEST(FDPanel, SlowTapsLoseOneTapASecondAndTheBarNeverGoesBelowZero) {
    BagGame game;
    game.Push("Random props");
    FDPanel* bag = game.Bag();
    ASSERT_NE(bag, nullptr);
    bag->btnMax = 3;
    const std::size_t mark = game.callCount();
    MenuGame::Click(bag->openBtn.get());
    game.Run(0.5f);
    // One tap less half a second leaves 0.5. The tolerance allows for a fall in steps of about a
    // tenth. The slider shows the same as a share of btnMax: 0.5 / 3, about 0.17.
    EXPECT_NEAR(bag->btnNum, 0.5f, 0.11f);
    EXPECT_NEAR(bag->fdSlider->value(), 0.5f / 3, 0.04f);
    // Without a floor the bar would now be near -1, and the next taps would first have to make up
    // for that.
    game.Run(1.5f);
    EXPECT_FLOAT_EQ(bag->btnNum, 0.0f);
    EXPECT_FLOAT_EQ(bag->fdSlider->value(), 0.0f);
    for (int i = 0; i < 3; ++i) {
        MenuGame::Click(bag->openBtn.get());
        // The wait of 1.2 seconds costs more than the tap gave, so the three taps never add up to
        // the 3 needed.
        game.Run(1.2f);
    }
    EXPECT_GE(bag->btnNum, 0.0f);
    EXPECT_EQ(game.NonTestVideos(mark, "Random props"), 0u);
    EXPECT_EQ(game.PanelState("FDPanel"), "open");
}

TEST(FDPanel, TheCloseButtonShowsAfterFiveSecondsAndClosingGrantsNothing) {
    BagGame game;
    game.Push("Random props");
    FDPanel* bag = game.Bag();
    ASSERT_NE(bag, nullptr);
    // The button is hidden by a scale of zero, not by being inactive, so the scale is what the
    // test watches.
    Transform& close = bag->closeBtn->transform();
    // With the 0.2 seconds of the push this makes at most 4.8, still short of the five.
    game.Run(4.6f);
    EXPECT_FLOAT_EQ(close.localScale.x, 0.0f);
    // Passes the five seconds, then leaves the fade its full length and a little more, so that the
    // scale has settled at 1.
    game.Run(0.4f + bag->fadeTime + 0.1f);
    EXPECT_FLOAT_EQ(close.localScale.x, 1.0f);
    MenuGame::Click(bag->closeBtn.get());
    EXPECT_EQ(game.timeScale(), 1.0f);
    game.Run(0.7f);
    EXPECT_EQ(game.PanelState("FDPanel"), "absent");
    EXPECT_TRUE(game.engine->FindGameObjectsWithTag("FD").empty());
    EXPECT_EQ(game.progress().Coins(), 0);
    EXPECT_EQ(game.progress().Brawns(), 0);
}

// Twelve seeded runs, of which every third (0, 3, 6, 9) fails its video. The eight watched ones
// must each pay in one currency only, by an amount from the table. Which prizes turn up is left
// open, as eight draws need not reach all six.
TEST(FDPanel, TheVideoPaysOneOfTheSixPrizesAndAFailedOnePaysNothing) {
    std::set<std::pair<int, int>> seen;
    for (int run = 0; run < 12; ++run) {
        BagGame game;
        // Seeded before the push, because the bag draws its look and number of taps when it opens.
        // The run number makes each run repeatable.
        game.engine->random().Seed(static_cast<std::uint64_t>(run));
        game.Push("Random props");
        FDPanel* bag = game.Bag();
        ASSERT_NE(bag, nullptr);
        bag->btnMax = 1;
        MenuGame::Click(bag->openBtn.get());
        // The bag is gone before the answer comes, so the prize has to be paid without the panel.
        game.Run(0.7f);
        const bool watched = run % 3 != 0;
        game.Answer(watched ? "callMsg" : "callFail", watched ? "1" : "closed");
        game.Run(0.7f);
        EXPECT_EQ(game.timeScale(), 1.0f);
        const int coins = game.progress().Coins();
        const int brawns = game.progress().Brawns();
        if (!watched) {
            EXPECT_EQ(coins + brawns, 0);
            EXPECT_EQ(game.PanelState("TipsPanel"), "absent");
            // A failed video opens no notice, so there is no confirmation to click.
            continue;
        }
        EXPECT_EQ(game.PanelState("TipsPanel"), "open");
        seen.insert({coins, brawns});
        // The notice's confirmation refreshes the menu's labels.
        MenuGame::Click(dynamic_cast<TipsPanel*>(game.ui().Find("TipsPanel"))->getBtn.get());
        EXPECT_EQ(game.menu->coins->text, std::to_string(coins));
    }
    const std::set<std::pair<int, int>> prizes = {{100, 0}, {200, 0}, {300, 0}, {0, 1}, {0, 2}, {0, 3}};
    for (const auto& s : seen) EXPECT_TRUE(prizes.count(s)) << s.first << " coins, " << s.second << " brawns";
}

// The half is rounded down: 5 needs 2 taps and 7 needs 3. Each case first makes one tap fewer and
// expects no request, then the last tap and expects exactly one.
TEST(GunFDPanel, TheVideoComesAtTheWholeHalfOfTheTapsNeeded) {
    struct Case {
        int btnMax;
        int taps;
    };
    const Case cases[] = {{4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("btnMax " + std::to_string(c.btnMax));
        BagGame game;
        auto* gun = dynamic_cast<GunFDPanel*>(game.Open("GunFDPanel"));
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(game.timeScale(), 0.0f);
        gun->btnMax = c.btnMax;
        const std::size_t mark = game.callCount();
        for (int i = 0; i < c.taps - 1; ++i) MenuGame::Click(gun->openBtn.get());
        EXPECT_EQ(game.NonTestVideos(mark, "Random props"), 0u);
        // The gun bag has two bars for the same count, and they have to move together.
        EXPECT_FLOAT_EQ(gun->gunSlider->value(), gun->fdSlider->value());
        MenuGame::Click(gun->openBtn.get());
        EXPECT_EQ(game.NonTestVideos(mark, "Random props"), 1u);
        game.Answer("callMsg", "1");
        game.Run(0.7f);
        // Coins only, from its own table.
        EXPECT_EQ(game.progress().Brawns(), 0);
        const std::set<int> coins = {30, 50, 80, 100, 150, 180};
        EXPECT_TRUE(coins.count(game.progress().Coins())) << game.progress().Coins();
    }
}

TEST(GunFDPanel, AFailedVideoOnlyLogs) {
    BagGame game;
    auto* gun = dynamic_cast<GunFDPanel*>(game.Open("GunFDPanel"));
    ASSERT_NE(gun, nullptr);
    gun->btnMax = 4;
    // Two taps are the half of 4, so the second click asks for the video.
    MenuGame::Click(gun->openBtn.get());
    MenuGame::Click(gun->openBtn.get());
    game.Answer("callFail", "closed");
    EXPECT_TRUE(game.engine->log().Contains("没看完视频"));
    EXPECT_EQ(game.progress().Coins(), 0);
    EXPECT_EQ(game.timeScale(), 1.0f);
}

// One button every 0.4 seconds gives about 25 after 10 seconds and 49 or 50 after 19.9. The bounds
// are a little wider, so that frame rounding doesn't matter.
TEST(FDYPanel, TwentySecondsOfRainMakeAButtonEvery0_4SecondsAndCloseThemselves) {
    BagGame game;
    game.Push("Lucky bag rain");
    FDYPanel* rain = game.RainPanel();
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(game.timeScale(), 0.0f);
    EXPECT_TRUE(rain->OpenForm->activeSelf());
    EXPECT_FALSE(rain->FDYForm->activeSelf());
    // Puts the tap goal out of reach, so only the clock can end the rain.
    rain->btnMax = 1000;
    MenuGame::Click(rain->openBtn.get());
    EXPECT_FALSE(rain->OpenForm->activeSelf());
    RainAnime* anime = rain->rainAnime.get();
    ASSERT_NE(anime, nullptr);
    game.Run(10.0f);
    EXPECT_GT(anime->created, 20);
    EXPECT_LT(anime->time, 20);
    std::size_t live = 0;
    // `buttons` keeps an entry for each button made; an entry reads as null once its button is
    // gone, so the live ones have to be counted.
    for (const auto& b : anime->buttons) live += b.get() != nullptr;
    EXPECT_GT(live, 0u);
    EXPECT_LE(live, 12u);  // a button falls for at most 4 s: at most 10 or 11 at once
    game.Run(9.9f);
    // Read while the rain still runs, just before the last 0.3 seconds carry it past its twenty.
    const int created = anime->created;
    EXPECT_GE(created, 47);
    EXPECT_LE(created, 51);
    game.Run(0.3f);
    EXPECT_TRUE(game.engine->log().Contains("红包雨结束"));
    EXPECT_EQ(game.timeScale(), 1.0f);
    game.Run(0.7f);
    EXPECT_EQ(game.PanelState("FDYPanel"), "absent");
    EXPECT_TRUE(game.engine->FindGameObjectsWithTag("FDY").empty());
    // No button outlives the rain on the canvas.
    int buttons = 0;
    // The rain's buttons are children of the canvas and not of the panel, so removing the panel
    // doesn't take them along. They are counted here by name.
    for (Transform* child : game.ui().canvasTrans()->children())
        buttons += child->gameObject().name == "FDBtn";
    EXPECT_EQ(buttons, 0);
}

TEST(FDYPanel, EnoughTapsOnRainButtonsAskForTheVideoAndEndTheRain) {
    BagGame game;
    game.Push("Lucky bag rain");
    FDYPanel* rain = game.RainPanel();
    ASSERT_NE(rain, nullptr);
    rain->btnMax = 3;
    MenuGame::Click(rain->formBtn.get());  // the bag itself starts the rain too
    // Long enough for at least three buttons at one every 0.4 seconds, one for each tap needed.
    game.Run(1.5f);
    RainAnime* anime = rain->rainAnime.get();
    const std::size_t mark = game.callCount();
    for (int i = 0; i < 3; ++i) {
        Button* b = nullptr;
        // Ends on the newest usable button. A tapped one can still be referenced while its
        // destruction is pending, so `destroying` is checked as well as null.
        for (const auto& ref : anime->buttons)
            if (ref && !ref->destroying()) b = ref->GetComponent<Button>();
        ASSERT_NE(b, nullptr) << "tap " << i;
        MenuGame::Click(b);
        // Lets a frame pass, so that the tapped button is cleared away before the next one is
        // picked.
        game.Run(1.0f / 60);
    }
    EXPECT_EQ(game.NonTestVideos(mark, "Lucky bag rain"), 1u);
    EXPECT_TRUE(game.engine->log().Contains("福袋雨:3"));
    EXPECT_EQ(game.timeScale(), 1.0f);
    // Copied now, because the rain object goes away with the panel. At most 5 by this time shows
    // that the rain ended with the taps.
    const int created = anime->created;
    game.Run(0.7f);
    EXPECT_EQ(game.PanelState("FDYPanel"), "absent");
    game.Answer("callMsg", "1");
    game.Run(0.7f);
    EXPECT_EQ(game.PanelState("TipsPanel"), "open");
    // The prize may come in either currency, so the sum is checked.
    EXPECT_GT(game.progress().Coins() + game.progress().Brawns(), 0);
    EXPECT_LE(created, 5);
}

TEST(FDYPanel, TheCloseButtonShowsAfterFiveSeconds) {
    BagGame game;
    game.Push("Lucky bag rain");
    FDYPanel* rain = game.RainPanel();
    ASSERT_NE(rain, nullptr);
    game.Run(4.6f);
    EXPECT_FLOAT_EQ(rain->closeBtn->transform().localScale.x, 0.0f);
    game.Run(0.5f + rain->fadeTime);
    EXPECT_FLOAT_EQ(rain->closeBtn->transform().localScale.x, 1.0f);
}

// Each case prepares a state, sends one push and looks for the reason in the log. No rain may
// open, and a bag may be there afterwards only if it was there before.
TEST(JOperateFunction, PushesThatStartNoEvent) {
    struct Case {
        const char* name;
        std::function<void(BagGame&)> before;
        const char* type;
        const char* logged;
    };
    const Case cases[] = {
        {"unknown name", {}, "Coin rain", "is no operation of this game"},
        {"empty name", {}, "", "is no operation of this game"},
        {"an event runs", [](BagGame& g) { g.Push("Random props"); }, "Lucky bag rain",
         "an event is already running"},
        {"an event closes",
         [](BagGame& g) {
             g.Push("Random props");
             // The bag has begun to close but no frame has run yet. The time scale is back to 1 by
             // then, so it is the copy still present that makes the receiver refuse, not the
             // pause.
             g.Bag()->onDele();
         },
         "Random props", "an event is already running"},
        {"paused", [](BagGame& g) { g.engine->time().timeScale = 0; }, "Random props", "the game is paused"},
        {"no template", [](BagGame& g) { g.receiver->RP = ""; }, "Random props", "no RP template"},
        {"missing template", [](BagGame& g) { g.receiver->LBR = "Operate/Nothing"; }, "Lucky bag rain",
         "is missing; nothing opens"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BagGame game;
        if (c.before) c.before(game);
        // Two of the cases open a bag themselves, so the check compares before and after instead
        // of expecting none.
        const bool bagBefore = game.Bag() != nullptr;
        game.Push(c.type);
        EXPECT_TRUE(game.engine->log().Contains(c.logged));
        EXPECT_EQ(game.RainPanel(), nullptr);
        EXPECT_EQ(game.Bag() != nullptr, bagBefore);
    }
}

// The first push leaves a copy without a panel under the receiver. The second must see that this
// copy is no running event, remove it and open the rain in the same go.
TEST(JOperateFunction, ACopyThatOpensNoPanelDoesNotHoldOffLaterEvents) {
    BagGame game;
    game.receiver->RP = "UI/Btn/FDBtn";  // a template with no opener
    game.Push("Random props");
    EXPECT_EQ(game.Bag(), nullptr);
    game.Push("Lucky bag rain");
    EXPECT_TRUE(game.engine->log().Contains("the last event's copy opened no panel; removed"));
    EXPECT_NE(game.RainPanel(), nullptr);
}

// The receiver lives on in the other scene and still gets the push, so it has to check the scene
// itself and drop the event with a log entry.
TEST(JOperateFunction, NoEventOutsideTheMenuAndTheLevels) {
    BagGame game;
    game.Enter("LoadHomeScene");
    game.Push("Random props");
    EXPECT_TRUE(game.engine->log().Contains("dropped: no event runs in the scene LoadHomeScene"));
    EXPECT_EQ(game.Bag(), nullptr);
}

}  // namespace
}  // namespace vm
