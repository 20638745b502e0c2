// The panel registry: one panel per type under one persistent canvas, the start-up order that
// runs Init after the first ShowPanel, hidden panels from GetPanel, closes that destroy and
// unregister, closes while paused, and types without a template.
#include "shell/ui/UIManager.h"

#include "tests/shell/ui/PanelScene.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::FrameGroup;
using test::OtherPanel;
using test::PanelGroup;
using test::ProbePanel;

// Named after the class under test, which it hides in this namespace; the registry itself has to
// be written vm::UIManager.
class UIManager : public ::testing::Test {
protected:
    // The game is constructed from the content, so this member must come first; it is also
    // destroyed last.
    test::PanelContent content;
    test::PanelGame game{content};

    vm::UIManager& ui() { return game.ui(); }
    Engine& engine() { return game.e(); }
};

TEST_F(UIManager, BuildsPanelsUnderOnePersistentCanvas) {
    ProbePanel* panel = ui().ShowPanel<ProbePanel>();
    ASSERT_NE(panel, nullptr);
    Transform* canvas = ui().canvasTrans();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(panel->transform().parent(), canvas);
    EXPECT_EQ(ui().Find("ProbePanel"), panel);

    // The scene change replaces the active scene but must leave the canvas, the panel and the
    // registry entry alone. Showing the type afterwards therefore returns the old object and
    // builds nothing.
    engine().LoadScene("Second");
    engine().RunFrames(2);
    ASSERT_EQ(engine().activeScene().name, "Second");
    EXPECT_EQ(ui().canvasTrans(), canvas) << "the canvas is built once and survives scene loads";
    EXPECT_EQ(ui().Find("ProbePanel"), panel);
    EXPECT_EQ(ui().ShowPanel<ProbePanel>(), panel);
}

TEST_F(UIManager, InitRunsOnceAfterTheFirstShowPanel) {
    ProbePanel* panel = ui().ShowPanel<ProbePanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->events, (std::vector<std::string>{"ShowPanel"}))
        << "Init waits for the panel's first frame";
    // This one frame is what triggers Init. The later ShowPanel adds its own event, and 30 further
    // frames must not add a second Init.
    engine().RunFrames(1);
    ui().ShowPanel<ProbePanel>();
    engine().RunFrames(30);
    EXPECT_EQ(panel->events, (std::vector<std::string>{"ShowPanel", "Init", "ShowPanel"}));
}

TEST_F(UIManager, ShowingAVisiblePanelBringsItToTheFrontAndReplaysTheFadeIn) {
    ProbePanel* panel = ui().ShowPanel<ProbePanel>();
    ui().ShowPanel<OtherPanel>();
    // Lets both fade-ins finish, so that the alpha of 0 seen later can only come from the replay.
    engine().RunFor(0.5f);
    ASSERT_FLOAT_EQ(PanelGroup(*panel)->alpha, 1.0f);
    // Opened first, the probe panel sits at index 0 below the other one. Later siblings are drawn
    // on top, so coming to the front means moving to index 1.
    EXPECT_EQ(panel->transform().GetSiblingIndex(), 0);

    EXPECT_EQ(ui().ShowPanel<ProbePanel>(), panel) << "the same object, not a second one";
    EXPECT_TRUE(engine().log().Contains("显示"));
    EXPECT_EQ(panel->transform().GetSiblingIndex(), 1) << "drawn over the panel opened after it";
    // Checked before a frame runs: ShowPanel itself has to put both groups back to transparent.
    EXPECT_FLOAT_EQ(PanelGroup(*panel)->alpha, 0.0f);
    EXPECT_FLOAT_EQ(FrameGroup(*panel)->alpha, 0.0f);
    // The scale overshoots to about 1.5 and settles at 1, so the end value alone would not prove
    // that the pop was played. Frames sample the curve and may miss its very top, hence the
    // tolerance.
    float peak = 0;
    for (int i = 0; i < 30; ++i) {
        engine().RunFrames(1);
        peak = std::max(peak, test::Frame(*panel).localScale.x);
    }
    EXPECT_NEAR(peak, 1.5f, 0.02f) << "the pop of the fade-in plays again";
    EXPECT_FLOAT_EQ(PanelGroup(*panel)->alpha, 1.0f);
    EXPECT_FLOAT_EQ(test::Frame(*panel).localScale.x, 1.0f);
    EXPECT_EQ(panel->inits, 1);
}

TEST_F(UIManager, GetPanelOfAClosedTypeBuildsItHiddenAndShowPanelShowsThatObject) {
    ui().ShowPanel<OtherPanel>();
    // Building a panel through GetPanel registers it and places it after its siblings, but leaves
    // it inactive. A second call finds the same object.
    ProbePanel* hidden = ui().GetPanel<ProbePanel>();
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->gameObject().activeSelf());
    EXPECT_EQ(hidden->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(ui().Find("ProbePanel"), hidden);
    EXPECT_EQ(ui().GetPanel<ProbePanel>(), hidden);
    // A full second of frames goes by without an event, because an inactive object is not started.
    // ShowPanel then activates it, and Init follows in the usual order.
    engine().RunFor(1.0f);
    EXPECT_TRUE(hidden->events.empty()) << "neither shown nor started while hidden";

    EXPECT_EQ(ui().ShowPanel<ProbePanel>(), hidden);
    EXPECT_TRUE(hidden->gameObject().activeSelf());
    engine().RunFor(0.5f);
    EXPECT_EQ(hidden->events, (std::vector<std::string>{"ShowPanel", "Init"}));
    EXPECT_FLOAT_EQ(PanelGroup(*hidden)->alpha, 1.0f);
}

TEST_F(UIManager, HidePanelDestroysAndUnregistersOnceTheFadeOutCompletes) {
    // The Ref shows the destruction: it tests false once the object is gone.
    Ref<ProbePanel> first = ui().ShowPanel<ProbePanel>();
    engine().RunFor(0.5f);
    ui().HidePanel<ProbePanel>();
    // Partway through the fade-out. The panel is still registered and active here, and 0.3 seconds
    // later it is gone, so the close takes between 0.3 and 0.6 seconds.
    engine().RunFor(0.3f);
    EXPECT_EQ(ui().Find("ProbePanel"), first.get()) << "registered while it fades out";
    EXPECT_TRUE(first->gameObject().activeSelf());
    engine().RunFor(0.3f);
    EXPECT_FALSE(first) << "destroyed";
    EXPECT_EQ(ui().Find("ProbePanel"), nullptr);
    EXPECT_TRUE(ui().panelDic.empty());
    EXPECT_TRUE(engine().log().Contains("删除面板"));

    // A new object is built after the close; its own count of Init runs starts from zero and
    // reaches 1 after a frame.
    ProbePanel* second = ui().ShowPanel<ProbePanel>();
    ASSERT_NE(second, nullptr);
    engine().RunFrames(1);
    EXPECT_EQ(second->inits, 1) << "a fresh panel runs its own Init";
}

TEST_F(UIManager, ClosingAnUnregisteredTypeDoesNothing) {
    ProbePanel* other = ui().ShowPanel<ProbePanel>();
    // One type that has a template but is not open, and one name that is unknown. Both calls must
    // leave the open panel and the registry's single entry untouched, and the removal must not be
    // logged.
    ui().HidePanel<OtherPanel>();
    ui().HidePanel("NoSuchPanel");
    engine().RunFor(1.0f);
    EXPECT_EQ(ui().Find("ProbePanel"), other);
    EXPECT_TRUE(other->gameObject().activeSelf());
    EXPECT_EQ(ui().panelDic.size(), 1u);
    EXPECT_FALSE(engine().log().Contains("删除面板"));
}

TEST_F(UIManager, APausedGameOpensPanelsFullyButClosesThemOnlyOnceItRuns) {
    // Opening has to work at time scale 0, so the fade-in and Init may not depend on scaled time.
    engine().time().timeScale = 0;
    Ref<ProbePanel> panel = ui().ShowPanel<ProbePanel>();
    engine().RunFor(0.5f);
    EXPECT_FLOAT_EQ(PanelGroup(*panel)->alpha, 1.0f);
    EXPECT_FLOAT_EQ(FrameGroup(*panel)->alpha, 1.0f);
    EXPECT_FLOAT_EQ(test::Frame(*panel).localScale.x, 1.0f);
    EXPECT_EQ(panel->inits, 1);

    ui().HidePanel<ProbePanel>();
    // Far longer than a close normally takes. The slide and the shrink reach their ends, but
    // removal waits for the alpha fade, which follows scaled time, so the panel stays registered.
    engine().RunFor(2.0f);
    ASSERT_TRUE(panel) << "the alpha fade stands still at time scale 0";
    EXPECT_EQ(ui().Find("ProbePanel"), panel.get());
    EXPECT_FLOAT_EQ(test::Frame(*panel).localPosition.y, BasePanel::kFadeOutY)
        << "the slide runs on real time";
    EXPECT_FLOAT_EQ(test::Frame(*panel).localScale.x, 0.0f);

    engine().time().timeScale = 1;
    // With the scale back at 1 the held fade runs through and the panel is removed, without a
    // second HidePanel.
    engine().RunFor(0.6f);
    EXPECT_FALSE(panel);
    EXPECT_EQ(ui().Find("ProbePanel"), nullptr);
}

TEST_F(UIManager, ASecondCloseDuringTheFadeOutEndsWithTheFirst) {
    Ref<ProbePanel> panel = ui().ShowPanel<ProbePanel>();
    engine().RunFor(0.5f);
    ui().HidePanel<ProbePanel>();
    engine().RunFor(0.3f);
    ui().HidePanel<ProbePanel>();
    // At this point 0.6 seconds have passed since the first close but only 0.3 since the second,
    // too little for a fade-out to finish. The panel can therefore only have been closed by the
    // first one, and the removal is logged once.
    engine().RunFor(0.3f);
    EXPECT_FALSE(panel) << "the first fade-out to finish closes the panel";
    EXPECT_EQ(ui().Find("ProbePanel"), nullptr);
    EXPECT_EQ(engine().log().Count("删除面板"), 1u);
}

TEST_F(UIManager, ShowingAPanelThatIsFadingOutKeepsIt) {
    Ref<ProbePanel> panel = ui().ShowPanel<ProbePanel>();
    engine().RunFor(0.5f);
    ui().HidePanel<ProbePanel>();
    // Early enough that the panel still exists, so ShowPanel meets an object that is on its way
    // out.
    engine().RunFor(0.2f);
    EXPECT_EQ(ui().ShowPanel<ProbePanel>(), panel.get());
    // Outlasts the rest of the fade-out; a close that had not been cancelled would have destroyed
    // the panel by now. Position, scale and alpha must also return to their shown values, since
    // the fade-out had begun to change them.
    engine().RunFor(1.0f);
    ASSERT_TRUE(panel);
    EXPECT_EQ(ui().Find("ProbePanel"), panel.get());
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(PanelGroup(*panel)->alpha, 1.0f);
    EXPECT_FLOAT_EQ(test::Frame(*panel).localPosition.y, 0.0f);
    EXPECT_FLOAT_EQ(test::Frame(*panel).localScale.x, 1.0f);
}

/// A level's controller, which opens its HUD (here the probe panel) as the level is built.
class OpensProbe : public Component {
    VM_COMPONENT(OpensProbe, Component)
public:
    // There are no fields to set from content, so the scene file names the type and nothing else.
    static void Describe(TypeBuilder<OpensProbe>&) {}

protected:
    // Awake runs while the scene is being built, so this ShowPanel falls inside the level change,
    // where panels of the old level and the new one have to be told apart.
    void Awake() override { vm::UIManager::Of(engine()).ShowPanel<ProbePanel>(); }
};

/// The panel content with two levels, "Level2" opening its HUD as it is built, and a game on it.
class LevelPanels : public UIManager {
protected:
    // The base fixture has already started its game when this body runs, so the scenes are added
    // and a second game is made on the same content. Reach that one through registry() and e();
    // ui() and engine() still lead to the first.
    LevelPanels() {
        RegisterTypes<OpensProbe>();
        content.content.Build({"First", "Second", "Level1", "Level2"});
        content.content.Scene("Level1", nlohmann::json::array());
        content.content.Scene("Level2", nlohmann::json::parse(R"([{"name": "Controller",
                                                                   "components": [{"type": "OpensProbe"}]}])"));
        levels = std::make_unique<test::PanelGame>(content);
    }
    vm::UIManager& registry() { return levels->ui(); }
    Engine& e() { return levels->e(); }
    // The frame lets the load take effect before the scene's name is checked. A failed assertion
    // leaves this helper only, and the calling test carries on.
    void Enter(const std::string& scene) {
        e().LoadScene(scene);
        e().RunFrames(1);
        ASSERT_EQ(e().activeScene().name, scene);
    }

    std::unique_ptr<test::PanelGame> levels;
};

TEST_F(LevelPanels, LeavingALevelClosesThePanelsItOpenedAndLetsTheGameRun) {
    struct Case {
        const char* from;
        const char* to;
        bool closes;
    };
    // What counts is the scene being left: from Level1 the panel closes whether a level or another
    // scene follows, while from First it stays, even on the way into a level.
    const Case cases[] = {
        {"Level1", "First", true},
        {"Level1", "Level2", true},
        {"First", "Second", false},
        {"First", "Level1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + std::string(" -> ") + c.to);
        // A new game for each row, so no panel, scene or time scale carries over from the row
        // before.
        levels = std::make_unique<test::PanelGame>(content);
        Enter(c.from);
        Ref<OtherPanel> dialog = registry().ShowPanel<OtherPanel>();
        e().RunFor(0.5f);
        e().time().timeScale = 0;  // a pause

        Enter(c.to);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->IsClosing(), c.closes);
        // Leaving a level puts the time scale back to 1, without which the close would stand
        // still; a change from another scene leaves the pause as it was.
        EXPECT_EQ(e().time().timeScale, c.closes ? 1.0f : 0.0f);
        // Time has to run in the rows that keep the panel too, or its survival would prove nothing
        // more than the pause.
        e().time().timeScale = 1;
        e().RunFor(0.6f);
        EXPECT_EQ(static_cast<bool>(dialog), !c.closes);
        EXPECT_EQ(registry().Find("OtherPanel") != nullptr, !c.closes);
    }
}

TEST_F(LevelPanels, ThePanelsTheNextLevelShowsAsItIsBuiltAreItsOwn) {
    Enter("Level1");
    Ref<ProbePanel> hud = registry().ShowPanel<ProbePanel>();
    Ref<OtherPanel> message = registry().ShowPanel<OtherPanel>();
    e().RunFor(0.5f);
    // Level1 opened both panels, but only the probe panel is claimed again during the build of
    // Level2. That one must survive as the same object, while the message closes with the level
    // that opened it.
    Enter("Level2");  // shows the probe panel again as its HUD
    e().RunFor(0.6f);
    EXPECT_FALSE(message);
    ASSERT_TRUE(hud);
    EXPECT_EQ(registry().Find("ProbePanel"), hud.get());
    EXPECT_TRUE(hud->gameObject().activeSelf());

    // That HUD belongs to the second level now, and goes with it.
    Enter("First");
    EXPECT_TRUE(hud->IsClosing());
    e().RunFor(0.6f);
    EXPECT_FALSE(hud);
    EXPECT_TRUE(registry().panelDic.empty());
}

TEST_F(UIManager, TypesWithoutAUsableTemplateOpenNothing) {
    // A template that can be loaded and holds a component, but not the panel its name calls for.
    content.content.Write("resources/UI/Empty.json", {{"name", "Empty"}, {"components", {test::FillRect()}}});
    struct Case {
        const char* type;
        const char* logged;
    };
    // The last name would resolve to the canvas template, which does exist, yet it has to be
    // turned down like a missing one.
    const Case cases[] = {
        {"Missing", "no panel template UI/Missing"},
        {"Empty", "template UI/Empty has no Empty panel"},
        {"../UI/Canvas", "no panel template UI/../UI/Canvas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(ui().ShowPanel(c.type), nullptr);
        // GetPanel must give null as well, so the failed ShowPanel may not leave a half-built
        // entry behind for it to find.
        EXPECT_EQ(ui().GetPanel(c.type), nullptr);
        EXPECT_TRUE(engine().log().Contains(c.logged));
        EXPECT_EQ(ui().Find(c.type), nullptr);
    }
    engine().RunFrames(1);
    EXPECT_EQ(ui().canvasTrans()->childCount(), 0) << "a template without its panel is removed again";
    EXPECT_TRUE(ui().panelDic.empty());
}

TEST_F(UIManager, AMissingCanvasTemplateLeavesPanelsAtTheTopOfTheScene) {
    test::PanelContent bare;
    // Removed before the game is made. The fixture's own game has its canvas, so this case needs
    // separate content and a second game.
    std::filesystem::remove(bare.content.dir() / "resources/UI/Canvas.json");
    test::PanelGame other(bare);
    EXPECT_EQ(other.ui().canvasTrans(), nullptr);
    ProbePanel* panel = other.ui().ShowPanel<ProbePanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->transform().parent(), nullptr);
    // Both canvasTrans and ShowPanel needed the canvas, yet a single message is expected: the
    // failed search is remembered and not repeated.
    EXPECT_EQ(other.e().log().Count("no canvas template"), 1u) << "looked for once";
}

}  // namespace
}  // namespace vm
