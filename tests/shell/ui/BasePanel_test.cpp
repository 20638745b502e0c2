// The panel base: its canvas groups, the fade-in and fade-out on the content frame, the button
// pop-in, the safe-area inset from the channel record, and tweens that die with the panel.
#include "shell/ui/BasePanel.h"

#include "platform/tween/Tweens.h"
#include "shell/ui/ButtonAnime.h"
#include "tests/shell/ui/PanelScene.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::Frame;
using test::FrameGroup;
using test::PanelGroup;
using test::ProbePanel;

// Opens a probe panel from a template, steps the engine's clock and reads the alphas, scale,
// position and offsets that result. `Start` writes the template and then replaces the whole game,
// so a test that needs other fields calls it again before `Show`. Panel pointers taken from the
// earlier game are dead after that. Checks made straight after a call see what it sets at once;
// those after `RunFor` see what the tweens have done.
class BasePanel : public ::testing::Test {
protected:
    test::PanelContent content;
    std::unique_ptr<test::PanelGame> game;

    void SetUp() override { Start(); }
    /// A new game, after writing `panel` as the probe panel's template.
    void Start(const nlohmann::json& panel = test::PanelTemplate("ProbePanel")) {
        content.content.Write("resources/UI/ProbePanel.json", panel);
        game = std::make_unique<test::PanelGame>(content);
    }
    Engine& engine() { return game->e(); }
    ProbePanel* Show() { return game->ui().ShowPanel<ProbePanel>(); }
    // Takes the first child of the content frame, which is "Btn" in the probe template; a child
    // put before it would be picked instead.
    GameObject& Button(const vm::BasePanel& p) {
        return p.formTransForm->transform().GetChild(0)->gameObject();
    }
};

// The groups are counted, not just looked up, so a second one added beside a group from the
// template fails the test. Both alphas are read before any frame runs: a new panel has to start
// invisible, or it would flash at full strength.
TEST_F(BasePanel, FindsOrAddsOneCanvasGroupOnThePanelAndOnItsFirstChild) {
    for (bool inTemplate : {false, true}) {
        SCOPED_TRACE(inTemplate ? "groups in the template" : "groups added");
        Start(test::PanelTemplate("ProbePanel", nlohmann::json::object(), inTemplate));
        ProbePanel* panel = Show();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->gameObject().GetComponents<CanvasGroup>().size(), 1u);
        EXPECT_EQ(panel->transform().GetChild(0)->gameObject().GetComponents<CanvasGroup>().size(), 1u);
        EXPECT_FLOAT_EQ(PanelGroup(*panel)->alpha, 0.0f);
        EXPECT_FLOAT_EQ(FrameGroup(*panel)->alpha, 0.0f);
    }
}

TEST_F(BasePanel, FadeInRaisesBothAlphasInThreeTenthsOfASecondAndPopsTheFrame) {
    ProbePanel* panel = Show();
    // Moved off centre first, so that the zero position below can only come from `ShowPanel`
    // putting the frame back, which it does before any frame runs.
    Frame(*panel).localPosition = {30, 40, 0};
    panel->ShowPanel();
    EXPECT_EQ(Frame(*panel).localPosition, glm::vec3(0.0f));
    // Half of the 0.3 s fade. The bounds are loose because the exact value depends on the easing
    // and the frame steps, but the two alphas must match. The next 0.2 s brings the total to 0.35
    // s, past the end.
    engine().RunFor(0.15f);
    EXPECT_GT(PanelGroup(*panel)->alpha, 0.2f);
    EXPECT_LT(PanelGroup(*panel)->alpha, 1.0f);
    EXPECT_FLOAT_EQ(FrameGroup(*panel)->alpha, PanelGroup(*panel)->alpha);
    engine().RunFor(0.2f);
    EXPECT_FLOAT_EQ(PanelGroup(*panel)->alpha, 1.0f);
    EXPECT_FLOAT_EQ(FrameGroup(*panel)->alpha, 1.0f);
    EXPECT_EQ(Frame(*panel).localScale, glm::vec3(1.0f));
}

TEST_F(BasePanel, FadeOutSlidesAndShrinksTheFrameThenDeactivatesAndCallsBack) {
    ProbePanel* panel = Show();
    // Lets the 0.3 s fade-in finish, so the fade-out starts from full alpha and scale.
    engine().RunFor(0.5f);
    int called = 0;
    panel->HidePanel([&] {
        ++called;
        EXPECT_FALSE(panel->gameObject().activeSelf()) << "deactivated before the callback";
    });
    // `HidePanel` only starts the fade: nothing has dropped before the next frame.
    EXPECT_FLOAT_EQ(FrameGroup(*panel)->alpha, 1.0f);
    engine().RunFor(0.25f);
    EXPECT_LT(Frame(*panel).localPosition.y, -900.0f) << "OutQuint: most of the way early";
    EXPECT_GT(PanelGroup(*panel)->alpha, 0.0f);
    EXPECT_EQ(called, 0);
    engine().RunFor(0.3f);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(Frame(*panel).localPosition.y, vm::BasePanel::kFadeOutY);
    EXPECT_FLOAT_EQ(Frame(*panel).localScale.x, 0.0f);
    EXPECT_FLOAT_EQ(PanelGroup(*panel)->alpha, 0.0f);
    EXPECT_FLOAT_EQ(FrameGroup(*panel)->alpha, 0.0f);
    // Another second with no second call shows that the callback runs once per close.
    engine().RunFor(1.0f);
    EXPECT_EQ(called, 1);
}

TEST_F(BasePanel, ClosingDuringTheFadeInStillEndsClosed) {
    ProbePanel* panel = Show();
    // A third of the way into the fade-in, so both fades would drive the same alphas if closing
    // didn't stop the first one. The 0.6 s that follows is long enough for a surviving fade-in to
    // show.
    engine().RunFor(0.1f);
    int called = 0;
    panel->HidePanel([&] { ++called; });
    engine().RunFor(0.6f);
    EXPECT_EQ(called, 1);
    EXPECT_FLOAT_EQ(PanelGroup(*panel)->alpha, 0.0f) << "no fade-in left to raise it again";
    EXPECT_FLOAT_EQ(Frame(*panel).localScale.x, 0.0f);
}

TEST_F(BasePanel, PopsItsButtonsInWhenAsked) {
    struct Case {
        const char* name;
        bool open;
        bool animeInTemplate;
    };
    const Case cases[] = {
        {"pop-in", true, false}, {"pop-in, anime already there", true, true}, {"no pop-in", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json t = test::PanelTemplate(
            "ProbePanel", {{"OpenButtnAnime", c.open}, {"fadeTime", 0.5}, {"buttons", {"Form/Btn"}}});
        // The path is root, then "Form", then "Btn", the same button that `Button` returns.
        if (c.animeInTemplate)
            t["children"][0]["children"][0]["components"].push_back({{"type", "ButtonAnime"}});
        Start(t);
        engine().time().timeScale = 0;  // the pop-in is part of opening: a paused game still shows it
        ProbePanel* panel = Show();
        engine().RunFrames(2);
        GameObject& button = Button(*panel);
        if (c.open) {
            EXPECT_LT(button.transform().localScale.x, 0.1f);
        } else {
            EXPECT_FLOAT_EQ(button.transform().localScale.x, 1.0f);
        }
        // While the pop-in runs, a button without a press animation doesn't have one yet; the
        // count after the pop-in shows that it is added by then. One from the template is there
        // throughout and is not doubled.
        if (c.open) {
            EXPECT_EQ(button.GetComponent<ButtonAnime>() != nullptr, c.animeInTemplate);
        }
        // Outlasts the template's `fadeTime` of 0.5 s.
        engine().RunFor(0.6f);
        EXPECT_FLOAT_EQ(button.transform().localScale.x, 1.0f);
        EXPECT_EQ(button.GetComponents<ButtonAnime>().size(), c.open || c.animeInTemplate ? 1u : 0u);
    }
}

TEST_F(BasePanel, InsetsTheFrameByTheChannelsSafeArea) {
    struct Case {
        const char* answer;
        int width;
        const char* logged;
    };
    // A null `logged` leaves the log unchecked. A negative size is ignored as a whole, so -30
    // gives 0 and not a frame wider than the panel.
    const Case cases[] = {
        {R"({"safeSize": 0})", 0, nullptr},
        {R"({"safeSize": 40})", 40, nullptr},
        {R"({"safeSize": -30})", 0, "safe area of -30 px ignored"},
        {"", 0, nullptr},
        // At most an eighth of the 1280 px wide panel on each side, so the menu stays on screen.
        {R"({"safeSize": 160})", 160, nullptr},
        {R"({"safeSize": 161})", 160, "safe area of 161 px cut to 160 px"},
        {R"({"safeSize": 2147483647})", 160, "safe area of 2147483647 px cut to 160 px"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Start();
        ProbePanel* panel = Show();
        game->Answer("callChannel", c.answer);
        EXPECT_EQ(panel->width, c.width);
        const RectTransform& frame = *panel->formTransForm;
        const float s = static_cast<float>(c.width);
        // The template's `sizeDelta` of -20 between full anchors gives offsets of 10 and -10. An
        // answer of 40 must therefore end at 40 and -40; adding it to the old inset would give 50.
        EXPECT_EQ(frame.offsetMin(), glm::vec2(s, 0.0f)) << "the template's own inset of 10 is replaced";
        EXPECT_EQ(frame.offsetMax(), glm::vec2(-s, 0.0f));
        EXPECT_EQ(frame.anchorMin, glm::vec2(0.0f));
        EXPECT_EQ(frame.anchorMax, glm::vec2(1.0f));
        if (c.logged) {
            EXPECT_TRUE(engine().log().Contains(c.logged));
        }
    }
}

TEST_F(BasePanel, TweensDieWithThePanel) {
    Tweens& tweens = Tweens::Of(engine());
    ProbePanel* panel = Show();
    engine().RunFrames(3);
    // Without running tweens here, the count of 0 at the end would prove nothing.
    ASSERT_GT(tweens.ActiveCount(), 0u);
    panel->HidePanel([] { ADD_FAILURE() << "a destroyed panel's fade-out completed"; });
    engine().Destroy(panel->gameObject());
    // Longer than the whole fade-out, so a tween that outlived the panel would reach its callback
    // and fail the test.
    engine().RunFor(1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace vm
