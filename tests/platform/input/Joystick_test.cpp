// The on-screen joystick under a finger, a second finger and code: axes from the point pressed
// (clamped at the rim), the thumb following, release back to 0, touch down and up told once to
// the listeners and to the linked controller, and letting go when its canvas is switched off.
#include "platform/input/Joystick.h"

#include "platform/input/Input.h"
#include "tests/platform/core/Recorder.h"
#include "tests/platform/ui/UIScene.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::Journal;
using test::Lines;

constexpr float kFrame = 1.0f / 60.0f;

/// Stands in for the game's controller: the two operations the joystick calls by name.
class FakeCat : public Component {
    VM_COMPONENT(FakeCat, Component)
public:
    static void Describe(TypeBuilder<FakeCat>& t) {
        t.op("pohyb", &FakeCat::pohyb).op("pohyb2", &FakeCat::pohyb2);
    }
    void pohyb() { Journal::Mark("cat.pohyb"); }
    void pohyb2() { Journal::Mark("cat.pohyb2"); }
};

/// Screen 1000 x 500; the stick "MoveBar" covers 100..300 x 100..300 (centre 200, 200; radius
/// 100) with a 40-unit thumb at its centre; the cat controller is linked.
struct StickScene {
    Engine engine;
    Input& input = Input::Of(engine);
    GameObject* canvas;
    Joystick* stick;
    RectTransform* thumb;

    StickScene() {
        Journal::Reset();
        test::SetScreen(engine, 1000, 500);
        canvas = &test::MakeCanvas(engine);
        GameObject& pad = test::MakeImage(*canvas, "MoveBar", test::Box(100, 100, 200, 200));
        pad.tag = "MoveBar";
        thumb = &test::MakeElement(pad, "Thumb", test::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40}));
        thumb->gameObject().AddComponent<Image>();
        stick = pad.AddComponent<Joystick>();
        stick->thumb = thumb;
        stick->catControl = engine.CreateObject("Cat").AddComponent<FakeCat>();
        stick->onTouchDown.AddListener([] { Journal::Mark("down"); });
        stick->onTouchUp.AddListener([] { Journal::Mark("up"); });
    }
    void Frame() { engine.Step(kFrame); }
};

void ExpectAxes(const Joystick& j, glm::vec2 axes) {
    EXPECT_NEAR(j.Horizontal(), axes.x, 1e-4f);
    EXPECT_NEAR(j.Vertical(), axes.y, 1e-4f);
}

TEST(Joystick, TheFingerFromTheCentreGivesAxesClampedAtTheRim) {
    struct Case {
        const char* what;
        glm::vec2 to;
        glm::vec2 axes;
    };
    const Case cases[] = {
        {"right, half way", {250, 200}, {0.5f, 0}},
        {"down, half way", {200, 150}, {0, -0.5f}},
        {"a few pixels, under the drag threshold", {205, 200}, {0.05f, 0}},
        {"past the rim", {400, 200}, {1, 0}},
        {"diagonally past the rim", {300, 300}, {0.70711f, 0.70711f}},
        {"back to the centre", {200, 200}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StickScene s;
        s.input.TouchDown(1, {200, 200});
        s.input.TouchMove(1, c.to);
        s.Frame();
        ExpectAxes(*s.stick, c.axes);
        // The 40-unit knob stops where its edge meets the 200-unit base: 80 from the centre.
        EXPECT_NEAR(glm::distance(s.thumb->anchoredPosition, c.axes * 80.0f), 0.0f, 1e-3f);
        EXPECT_TRUE(s.stick->touching());
    }
}

TEST(Joystick, TheKnobStaysInsideItsBaseWhateverHoldsIt) {
    struct Case {
        const char* what;
        glm::vec2 axes;
        glm::vec2 knob;
    };
    const Case cases[] = {
        {"keys on a diagonal", {1, 1}, {56.5685f, 56.5685f}},
        {"keys back and left", {-1, -1}, {-56.5685f, -56.5685f}},
        {"straight ahead", {0, 1}, {0, 80}},
        {"half way", {0.5f, 0}, {40, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StickScene s;
        s.stick->Hold(c.axes);
        ExpectAxes(*s.stick, c.axes);  // the game still reads what was held
        EXPECT_NEAR(glm::distance(s.thumb->anchoredPosition, c.knob), 0.0f, 1e-3f);
        EXPECT_LE(glm::length(s.thumb->anchoredPosition) + 20.0f, 100.0f + 1e-3f);
    }
}

TEST(Joystick, ReleaseResetsAndDownAndUpAreToldOnce) {
    StickScene s;
    s.input.TouchDown(1, {230, 200});
    for (float x : {240.0f, 260.0f, 280.0f}) {
        s.input.TouchMove(1, {x, 200});
        s.Frame();
    }
    ExpectAxes(*s.stick, {0.8f, 0});
    s.input.TouchUp(1, {280, 200});
    ExpectAxes(*s.stick, {0, 0});
    EXPECT_EQ(s.thumb->anchoredPosition, glm::vec2(0.0f));
    s.Frame();
    s.Frame();
    EXPECT_FALSE(s.stick->touching());
    EXPECT_EQ(Journal::Get().lines, (Lines{"cat.pohyb", "down", "cat.pohyb2", "up"}));

    s.input.TouchDown(2, {600, 400});  // beside the stick
    s.Frame();
    EXPECT_FALSE(s.stick->touching());
}

TEST(Joystick, CodeHoldsTheAxes) {
    StickScene s;
    s.stick->Hold({0.5f, 1});
    ExpectAxes(*s.stick, {0.5f, 1});
    s.Frame();
    s.stick->Hold({2, -3});
    ExpectAxes(*s.stick, {1, -1});
    s.Frame();
    ExpectAxes(*s.stick, {1, -1});     // a held stick stays where code put it
    s.input.TouchDown(1, {200, 200});  // a finger on a stick held by code changes nothing
    s.input.TouchUp(1, {200, 200});
    s.Frame();
    ExpectAxes(*s.stick, {1, -1});
    s.stick->Release();
    s.stick->Release();
    ExpectAxes(*s.stick, {0, 0});
    EXPECT_EQ(Journal::Get().lines, (Lines{"cat.pohyb", "down", "cat.pohyb2", "up"}));
}

TEST(Joystick, ASecondFingerHoldsTheStickWhileTheFirstHoldsThePointer) {
    StickScene s;
    s.input.TouchDown(1, {800, 400});  // holding something else
    s.Frame();
    s.input.TouchDown(2, {250, 200});
    s.Frame();
    ASSERT_TRUE(s.stick->touching());
    ExpectAxes(*s.stick, {0.5f, 0});
    s.input.TouchMove(2, {200, 280});
    s.Frame();
    ExpectAxes(*s.stick, {0, 0.8f});
    s.input.TouchUp(1, {800, 400});
    s.Frame();
    EXPECT_TRUE(s.stick->touching()) << "the pointer's finger lifting is not the stick's";
    s.input.TouchUp(2, {200, 280});
    s.Frame();
    EXPECT_FALSE(s.stick->touching());
    ExpectAxes(*s.stick, {0, 0});
    EXPECT_EQ(Journal::Get().lines, (Lines{"cat.pohyb", "down", "cat.pohyb2", "up"}));
}

TEST(Joystick, LetsGoWhenItsCanvasIsSwitchedOff) {
    StickScene s;
    s.input.TouchDown(1, {260, 200});
    s.Frame();
    s.canvas->GetComponent<Canvas>()->SetEnabled(false);
    s.Frame();
    EXPECT_FALSE(s.stick->touching());
    ExpectAxes(*s.stick, {0, 0});
    s.input.TouchMove(1, {280, 200});
    s.Frame();
    ExpectAxes(*s.stick, {0, 0});  // the finger still down does not take a hidden stick back
    s.input.TouchUp(1, {280, 200});

    s.canvas->GetComponent<Canvas>()->SetEnabled(true);
    s.stick->Hold({0, 1});
    s.stick->gameObject().SetActive(false);
    EXPECT_FALSE(s.stick->touching());
    EXPECT_EQ(Journal::Get().lines,
              (Lines{"cat.pohyb", "down", "cat.pohyb2", "up", "cat.pohyb", "down", "cat.pohyb2", "up"}));
}

TEST(Joystick, ALinkWithoutTheOperationsIsLoggedOnce) {
    StickScene s;
    s.stick->catControl = s.canvas->GetComponent<Canvas>();
    for (int i = 0; i < 2; ++i) {
        s.stick->Hold({1, 0});
        s.stick->Release();
    }
    EXPECT_EQ(s.engine.log().Count("has no operation pohyb2"), 1u);
    EXPECT_EQ(s.engine.log().Count("has no operation pohyb"), 2u) << "one line for each operation";
    EXPECT_EQ(Journal::Get().lines, (Lines{"down", "up", "down", "up"}));
}

}  // namespace
}  // namespace vm
