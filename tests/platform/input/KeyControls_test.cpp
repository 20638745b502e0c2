// The keyboard as the phone's controls: movement keys hold the joystick, action keys press the HUD's
// touch buttons where a finger would, and every key reaches the game's key input; the engine's own
// instance keeps doing so across frames with no host calling it.
#include "platform/input/KeyControls.h"

#include "platform/core/Fields.h"
#include "platform/input/GameButton.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "tests/platform/ui/UIScene.h"

#include <gtest/gtest.h>

namespace vm {

/// A HUD panel with one touch button, found by the bindings through its field as the game's is.
class KeyTestPanel : public Component {
    VM_COMPONENT(KeyTestPanel, Component)
public:
    // The field name given here is the second half of the binding "KeyTestPanel.jumpBtn" in
    // KeyScene; renaming one without the other leaves the key without a button.
    static void Describe(TypeBuilder<KeyTestPanel>& t) { t.field("jumpBtn", &KeyTestPanel::jumpBtn); }
    Ref<GameButton> jumpBtn;
};

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The stick covers 50..250 x 50..250 and the jump button 800..900 x 100..200 on a 1000 x 500
// screen. Both write to one event list, so tests can check the order between them. The listeners
// capture this, so a scene has to stay where it was built.
struct KeyScene {
    Engine engine;
    GameObject* canvas;
    Joystick* stick;
    GameButton* jump;
    KeyTestPanel* panel;
    // A separate instance from the one KeyControls::Of returns for the engine; it moves on only
    // through Frame, which calls its Update.
    KeyControls controls{{{KeyCode::Space, "KeyTestPanel.jumpBtn"}}};
    std::vector<std::string> events;

    KeyScene() {
        RegisterTypes<KeyTestPanel>();
        test::SetScreen(engine, 1000, 500);
        canvas = &test::MakeCanvas(engine);
        stick = test::MakeElement(*canvas, "Joystick", test::Box(50, 50, 200, 200))
                    .gameObject()
                    .AddComponent<Joystick>();
        stick->onTouchDown.AddListener([this] { events.push_back("stick down"); });
        stick->onTouchUp.AddListener([this] { events.push_back("stick up"); });
        jump = test::MakeElement(*canvas, "jumpBtn", test::Box(800, 100, 100, 100))
                   .gameObject()
                   .AddComponent<GameButton>();
        jump->onTouchDown.AddListener([this] { events.push_back("jump down"); });
        jump->onTouchUp.AddListener([this] { events.push_back("jump up"); });
        panel = engine.CreateObject("HUD").AddComponent<KeyTestPanel>();
        panel->jumpBtn = Ref<GameButton>(jump);
        Frame();
    }
    void Key(KeyCode k, bool down) { controls.Key(engine, k, down); }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Update runs before the step, so the frame's components already see the stick as the
            // keys now hold it.
            controls.Update(engine);
            engine.Step(kFrame);
        }
    }
};

TEST(KeyControls, MovementKeysHoldTheJoystick) {
    struct Case {
        const char* what;
        std::vector<KeyCode> keys;
        glm::vec2 axes;  // horizontal, vertical
    };
    const Case cases[] = {
        {"W forward", {KeyCode::W}, {0, 1}},
        {"down arrow back", {KeyCode::DownArrow}, {0, -1}},
        {"A and up arrow", {KeyCode::A, KeyCode::UpArrow}, {-1, 1}},
        {"D right", {KeyCode::D}, {1, 0}},
        {"left and right cancel", {KeyCode::LeftArrow, KeyCode::RightArrow}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyScene s;
        for (KeyCode k : c.keys) s.Key(k, true);
        s.Frame();
        // Diagonals are not normalised: A with the up arrow gives (-1, 1), full strength on both
        // axes.
        EXPECT_EQ(s.stick->axes(), c.axes);
        // Opposite keys that cancel leave the stick untouched, instead of holding it at its
        // centre.
        EXPECT_EQ(s.stick->touching(), c.axes != glm::vec2(0.0f));
        // Keys used for the stick are still passed on to Input, even when their directions cancel.
        for (KeyCode k : c.keys) EXPECT_TRUE(Input::Of(s.engine).GetKey(k));
        for (KeyCode k : c.keys) s.Key(k, false);
        s.Frame();
        EXPECT_FALSE(s.stick->touching());
        EXPECT_EQ(s.stick->axes(), glm::vec2(0.0f));
    }
}

// Goes from W to W and D, then D alone, then nothing. The stick may report only one down and one
// up over all of it, so a change of keys must move the held stick and not release and press it
// again.
TEST(KeyControls, ChangingKeysMovesTheHeldStickWithoutLettingGo) {
    KeyScene s;
    s.Key(KeyCode::W, true);
    s.Frame();
    s.Key(KeyCode::D, true);
    s.Frame();
    EXPECT_EQ(s.stick->axes(), glm::vec2(1, 1));
    s.Key(KeyCode::W, false);
    s.Frame();
    EXPECT_EQ(s.stick->axes(), glm::vec2(1, 0));
    s.Key(KeyCode::D, false);
    s.Frame();
    EXPECT_EQ(s.events, (std::vector<std::string>{"stick down", "stick up"}));
}

TEST(KeyControls, TheJumpKeyPressesTheShownButtonAsAFinger) {
    KeyScene s;
    s.Key(KeyCode::Space, true);
    // Several frames with the key held must still count as one press, with the button up coming
    // only after the key is released.
    s.Frame(3);
    s.Key(KeyCode::Space, true);  // a repeat while held is no second press
    s.Frame();
    s.Key(KeyCode::Space, false);
    s.Frame(2);
    EXPECT_EQ(s.events, (std::vector<std::string>{"jump down", "jump up"}));
    // The press must leave no touch behind in Input, or the game would go on seeing a finger after
    // the key is up.
    EXPECT_TRUE(Input::Of(s.engine).touches().empty());
}

TEST(KeyControls, AHiddenOrCoveredButtonIsNotPressed) {
    struct Case {
        const char* what;
        bool hide;
        bool cover;
    };
    const Case cases[] = {{"hidden", true, false}, {"covered by a panel", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyScene s;
        if (c.hide) s.jump->gameObject().SetActive(false);
        // The panel covers 600..1000 x 0..500, which includes the whole button, and as a later
        // child of the canvas it lies on top.
        if (c.cover) test::MakeImage(*s.canvas, "Dialog", test::Box(600, 0, 400, 500));
        s.Frame();
        s.Key(KeyCode::Space, true);
        s.Frame(2);
        s.Key(KeyCode::Space, false);
        s.Frame(2);
        // Neither a down nor an up may arrive: a press that was refused must not be followed by a
        // release.
        EXPECT_TRUE(s.events.empty());
    }
}

TEST(KeyControls, ReleasingEverythingLetsTheStickAndButtonsGo) {
    KeyScene s;
    s.Key(KeyCode::S, true);
    s.Key(KeyCode::Space, true);
    s.Frame();
    // No key-up is sent for S or Space, so both releases have to come from ReleaseAll alone. The
    // expected list also fixes their order, the stick before the button.
    s.controls.ReleaseAll(s.engine);
    s.Frame();
    EXPECT_FALSE(s.stick->touching());
    EXPECT_EQ(s.events, (std::vector<std::string>{"stick down", "jump down", "stick up", "jump up"}));
}

// A host without a window loop (the driver) only feeds keys: the engine's instance keeps the stick
// held by itself, also when a new scene brings a new one.
TEST(KeyControls, TheEnginesOwnBindingsKeepANewJoystickHeld) {
    KeyScene s;
    KeyControls& keys = KeyControls::Of(s.engine);
    EXPECT_EQ(&keys, &KeyControls::Of(s.engine));
    keys.Key(s.engine, KeyCode::W, true);
    // Steps the engine directly instead of through s.Frame, so no Update is called from here and
    // the engine has to run its own instance.
    s.engine.Step(kFrame);
    EXPECT_EQ(s.stick->axes(), glm::vec2(0, 1));

    // W stays down while its stick is destroyed. No further key event is sent, so the new stick
    // can be held only because the bindings remember the key.
    s.engine.Destroy(s.stick->gameObject());
    auto* next = test::MakeElement(*s.canvas, "Joystick2", test::Box(50, 50, 200, 200))
                     .gameObject()
                     .AddComponent<Joystick>();
    // Two steps are allowed for the change of sticks; the test does not fix which of them takes
    // hold of the new one.
    s.engine.Step(kFrame);
    s.engine.Step(kFrame);
    EXPECT_TRUE(next->touching());
    EXPECT_EQ(next->axes(), glm::vec2(0, 1));
    keys.Key(s.engine, KeyCode::W, false);
    s.engine.Step(kFrame);
    EXPECT_FALSE(next->touching());
}

}  // namespace
}  // namespace vm
