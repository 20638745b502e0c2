// The two general panels on the game's own templates: the reward notice's picture by kind, its
// item form, the confirm button that runs the follow-up once and closes the notice; the message
// panel's close button; the ad each one asks for as it opens.
#include "shell/ui/TipsPanel.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "shell/language/LanguageTypes.h"
#include "shell/sound/BKMusic.h"
#include "shell/settings/SettingsTypes.h"
#include "shell/sound/SoundTypes.h"
#include "shell/ui/MsgPanel.h"
#include "tests/platform/audio/WavFile.h"
#include "tests/shell/ui/PanelScene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vm {
namespace {

namespace fs = std::filesystem;

/// The game's canvas and panel templates and the notice's pictures, beside the probe content.
class GamePanels : public ::testing::Test {
protected:
    // Order matters here: the component types are registered and the files laid down before the
    // PanelGame is built on the content, and the music object comes last because it needs that
    // game's engine.
    GamePanels() {
        RegisterLanguageTypes();
        RegisterSoundTypes();
        RegisterSettingsTypes();  // the canvas carries the back key
        const fs::path source = fs::path(VELMORA_SOURCE_DIR) / "content" / "resources";
        for (const char* file : {"UI/Canvas.json", "UI/TipsPanel.json", "UI/MsgPanel.json",
                                 "Pictures/Coin.png", "Pictures/Brawn.png"}) {
            const fs::path to = content.content.dir() / "resources" / file;
            // copy_file does not make missing folders, and create_directories accepts ones that
            // are already there.
            fs::create_directories(to.parent_path());
            fs::copy_file(source / file, to, fs::copy_options::overwrite_existing);
        }
        // ButtonSounds counts plays of this clip by its resource name, Sounds/Button, so the path
        // here and the name there must stay in step.
        content.content.WriteText("resources/Sounds/Button.wav", test::Wav(0.1));
        game = std::make_unique<test::PanelGame>(content);
        GameObject& sound = engine().CreateObject("BKMusic");
        sound.AddComponent<BKMusic>()->bgmSource = sound.AddComponent<AudioSource>();
        engine().RunFrames(1);
    }

    Engine& engine() { return game->e(); }
    vm::UIManager& ui() { return game->ui(); }

    // A panel that failed to open comes back as null after the frames have run, so the caller has
    // to check the result before using it.
    TipsPanel* OpenTips() {
        TipsPanel* tips = ui().ShowPanel<TipsPanel>();
        engine().RunFor(0.7f);  // Init, the fade-in and the button's pop-in
        return tips;
    }
    TapResult Tap(const Component& c) { return EventSystem::Of(engine()).Tap(c.gameObject()); }
    // Counts over the backend's whole record of plays, so the number grows through a test: two
    // presses give 1, then 2. The cast is to a reference and throws if the backend is of another
    // type, which keeps a wrong set-up from passing as zero sounds.
    std::size_t ButtonSounds() {
        const auto& plays = dynamic_cast<NullAudioBackend&>(engine().audio().backend()).plays();
        return static_cast<std::size_t>(std::count_if(
            plays.begin(), plays.end(), [](const auto& p) { return p.clip == "Sounds/Button"; }));
    }
    // Take the mark as the size of the call log just before the step under test. Calls from that
    // index on come back in order as name and parameter pairs, and a mark equal to the current
    // size gives an empty list.
    std::vector<std::pair<std::string, std::string>> CallsSince(std::size_t mark) {
        std::vector<std::pair<std::string, std::string>> out;
        const auto& calls = engine().native().Calls();
        for (std::size_t i = mark; i < calls.size(); ++i) out.emplace_back(calls[i].name, calls[i].parameter);
        return out;
    }

    // Declared before the game so that it is destroyed after it; the game is built on this
    // content.
    test::PanelContent content;
    // Held by pointer because the constructor body has to fill the content before the game can be
    // made.
    std::unique_ptr<test::PanelGame> game;
};

using TipsPanel = GamePanels;
using MsgPanel = GamePanels;

TEST_F(TipsPanel, GameTemplatesLinkEveryField) {
    // The vm:: is required: from the alias above on, the bare name TipsPanel means the fixture in
    // this namespace.
    vm::TipsPanel* tips = OpenTips();
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->image && tips->countText && tips->getBtn && tips->formTransForm && tips->rectTransform);
    // Stops the test on a wrong size, since the next check indexes both elements.
    ASSERT_EQ(tips->sprites.size(), 2u);
    EXPECT_TRUE(tips->sprites[0].loaded() && tips->sprites[1].loaded());
    EXPECT_EQ(tips->formTransForm->gameObject().transform().parent(), &tips->transform());

    vm::MsgPanel* msg = ui().ShowPanel<vm::MsgPanel>();
    ASSERT_NE(msg, nullptr);
    EXPECT_TRUE(msg->message && msg->okBtm && msg->formTransForm);
    // Both panels are open by now, so this pass covers what the log gathered while either template
    // was loaded.
    for (const std::string& line : engine().log().Lines())
        EXPECT_EQ(line.find("content UI/"), std::string::npos) << line;
}

TEST_F(TipsPanel, ShowsTheBrawnPictureForKindTwoAndTheCoinPictureForEveryOther) {
    vm::TipsPanel* tips = OpenTips();
    ASSERT_NE(tips, nullptr);
    struct Case {
        int type;
        int count;
        const char* picture;
    };
    // Only 2 selects the brawn picture; zero, a negative and a larger number fall back to the
    // coin. One notice serves all the cases, so the row after the brawn one also shows the picture
    // being switched back. Counts appear as plain digits: 1200 reads "1200" and 0 reads "0".
    const Case cases[] = {{1, 50, "Pictures/Coin"},
                          {2, 3, "Pictures/Brawn"},
                          {0, 7, "Pictures/Coin"},
                          {5, 1200, "Pictures/Coin"},
                          {-2, 0, "Pictures/Coin"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        tips->UpdateContext(c.type, c.count, nullptr);
        EXPECT_EQ(tips->countText->text, std::to_string(c.count));
        EXPECT_EQ(tips->image->sprite.name, c.picture);
        EXPECT_EQ(tips->image->rectTransform()->sizeDelta, glm::vec2(96, 96)) << "the picture's own size";
    }
}

TEST_F(TipsPanel, ConfirmingRunsTheFollowUpOnceAndCloses) {
    // Kept as a Ref because it turns false once the panel is destroyed, which is checked at the
    // end; a plain pointer would dangle there.
    Ref<vm::TipsPanel> tips = OpenTips();
    ASSERT_TRUE(tips);
    int followUps = 0;
    tips->UpdateContext(1, 50, [&] { ++followUps; });

    const TapResult tap = Tap(*tips->getBtn);
    ASSERT_TRUE(tap.reachedTarget) << tap.problem;
    EXPECT_EQ(followUps, 1);
    EXPECT_EQ(ButtonSounds(), 1u);
    engine().RunFrames(2);
    // Click is called directly, without the hit test that Tap goes through. The sound belongs to
    // the press and plays again, while the follow-up stays at one run.
    tips->getBtn->Click();  // a second press while the notice slides away
    EXPECT_EQ(followUps, 1);
    EXPECT_EQ(ButtonSounds(), 2u);

    engine().RunFor(0.6f);
    EXPECT_FALSE(tips);
    EXPECT_EQ(ui().Find("TipsPanel"), nullptr);
}

TEST_F(TipsPanel, AnItemNoticeShowsItsNameAndPictureAndKeepsTheFollowUp) {
    vm::TipsPanel* tips = OpenTips();
    ASSERT_NE(tips, nullptr);
    int followUps = 0;
    // The follow-up is given only in this call. The name and picture overload below replaces the
    // text and the image but must leave the stored callback in place, so the tap still raises the
    // counter to 1.
    tips->UpdateContext(vm::TipsPanel::kCoins, 10, [&] { ++followUps; });
    // Four bytes per pixel: 30 x 20 x 4 = 2400 bytes. The sides differ, so a swapped width and
    // height would show in the size check.
    auto texture =
        std::make_shared<Texture>(Texture{30, 20, std::vector<std::uint8_t>(30 * 20 * 4, 255), "Hat3"});
    tips->UpdateContext("Straw hat", Picture::FromTexture(texture));
    EXPECT_EQ(tips->countText->text, "Straw hat");
    EXPECT_EQ(tips->image->sprite.name, "Hat3");
    EXPECT_EQ(tips->image->rectTransform()->sizeDelta, glm::vec2(30, 20));

    ASSERT_TRUE(Tap(*tips->getBtn).reachedTarget);
    EXPECT_EQ(followUps, 1);
}

TEST_F(MsgPanel, OkClosesTheMessageWithTheButtonSound) {
    Ref<vm::MsgPanel> msg = ui().ShowPanel<vm::MsgPanel>();
    ASSERT_TRUE(msg);
    msg->message->text = "Make fun of yourself and complete the task!";
    // Half a second lets the fade-in finish before the tap.
    engine().RunFor(0.5f);
    ASSERT_TRUE(Tap(*msg->okBtm).reachedTarget);
    EXPECT_EQ(ButtonSounds(), 1u);
    engine().RunFor(0.6f);
    EXPECT_FALSE(msg);
    EXPECT_EQ(ui().Find("MsgPanel"), nullptr);
}

TEST_F(GamePanels, EachPanelAsksForItsAdAsItOpensAndNoneAsItCloses) {
    struct Case {
        const char* type;
        const char* slot;
    };
    const Case cases[] = {{"TipsPanel", "101"}, {"MsgPanel", "108"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::size_t mark = engine().native().Calls().size();
        ASSERT_NE(ui().ShowPanel(c.type), nullptr);
        // No frame runs between the mark and this check, so both calls have to come from inside
        // ShowPanel. The two cases share one game and each expects onChannelInfo, so it is sent on
        // a panel's first showing, not once per game.
        EXPECT_EQ(CallsSince(mark), (std::vector<std::pair<std::string, std::string>>{
                                        {"onChannelInfo", ""}, {"ADShowNative", c.slot}}));
        mark = engine().native().Calls().size();
        // Showing the panel while it is already open asks for the ad again, this time without
        // onChannelInfo.
        ASSERT_NE(ui().ShowPanel(c.type), nullptr);
        EXPECT_EQ(CallsSince(mark),
                  (std::vector<std::pair<std::string, std::string>>{{"ADShowNative", c.slot}}));
        mark = engine().native().Calls().size();
        ui().HidePanel(c.type);
        // Long enough for the fade-out to end, so the empty list covers the removal of the panel
        // as well as the start of the close.
        engine().RunFor(0.6f);
        EXPECT_TRUE(CallsSince(mark).empty());
    }
}

}  // namespace
}  // namespace vm
