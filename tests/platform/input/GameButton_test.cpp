// The HUD's touch button: touch down, drag and up for every finger whose topmost element carries
// the button's name, pointer events from the UI pointer, and the image it adds so it can be hit.
#include "platform/input/GameButton.h"

#include "platform/input/Input.h"
#include "tests/platform/core/Recorder.h"
#include "tests/platform/ui/UIScene.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::Journal;
using test::Lines;

constexpr float kFrame = 1.0f / 60.0f;

/// Screen 1000 x 500; "jumpBtn" at 700..800 x 100..200 and "grabBtn" at 100..200 x 100..200, both
/// without an image of their own.
struct HudScene {
    Engine engine;
    Input& input = Input::Of(engine);
    GameObject* canvas;
    GameButton* jump;
    GameButton* grab;

    HudScene() {
        Journal::Reset();
        test::SetScreen(engine, 1000, 500);
        canvas = &test::MakeCanvas(engine);
        jump = &Button(*canvas, "jumpBtn", test::Box(700, 100, 100, 100));
        grab = &Button(*canvas, "grabBtn", test::Box(100, 100, 100, 100));
    }
    static GameButton& Button(GameObject& parent, const std::string& name, const test::RectDef& box) {
        auto* b = test::MakeElement(parent, name, box).gameObject().AddComponent<GameButton>();
        const auto mark = [name](const char* what) {
            return [name, what] { Journal::Mark(name + "." + what); };
        };
        b->onPointerDown.AddListener(mark("pointerDown"));
        b->onPointerUp.AddListener(mark("pointerUp"));
        b->onPointerEnter.AddListener(mark("pointerEnter"));
        b->onTouchDown.AddListener(mark("touchDown"));
        b->onTouchDrag.AddListener(mark("touchDrag"));
        b->onTouchUp.AddListener(mark("touchUp"));
        return *b;
    }
    void Frame(int n = 1) { engine.RunFrames(n, kFrame); }
};

TEST(GameButton, ATouchOnTheButtonGoesDownDragsAndGoesUp) {
    HudScene s;
    s.Frame();  // the buttons take their images
    ASSERT_TRUE(s.jump->image);
    s.input.TouchDown(1, {750, 150});
    s.Frame(2);
    s.input.TouchMove(1, {760, 150});
    s.Frame();
    s.input.TouchUp(1, {760, 150});
    s.Frame(2);
    EXPECT_EQ(Journal::Get().lines,
              (Lines{"jumpBtn.pointerEnter", "jumpBtn.pointerDown", "jumpBtn.touchDown", "jumpBtn.touchDrag",
                     "jumpBtn.touchDrag", "jumpBtn.pointerUp", "jumpBtn.touchUp"}));
}

TEST(GameButton, EachFingerReachesItsOwnButton) {
    HudScene s;
    s.Frame();
    s.input.TouchDown(1, {150, 150});  // the pointer's finger
    s.input.TouchDown(2, {750, 150});
    s.Frame();
    s.input.TouchUp(2, {750, 150});
    s.Frame();
    s.input.TouchUp(1, {150, 150});
    s.Frame();
    EXPECT_EQ(Journal::Get().lines,
              (Lines{"grabBtn.pointerEnter", "grabBtn.pointerDown", "jumpBtn.touchDown", "grabBtn.touchDown",
                     "jumpBtn.touchUp", "grabBtn.touchDrag", "grabBtn.pointerUp", "grabBtn.touchUp"}));
}

TEST(GameButton, TheTopmostElementMustCarryTheButtonsName) {
    HudScene s;
    s.Frame();
    // A label over the grab button catches the raycast; a finger that slides onto the jump button
    // drags and lifts there without having gone down on it.
    test::MakeImage(s.grab->gameObject(), "Label", test::Fill());
    s.input.TouchDown(1, {150, 150});
    s.input.TouchDown(2, {500, 150});
    s.Frame();
    s.input.TouchMove(2, {750, 150});
    s.Frame();
    s.input.TouchUp(2, {750, 150});
    s.input.TouchUp(1, {150, 150});
    s.Frame(2);
    EXPECT_EQ(Journal::Get().lines, (Lines{"grabBtn.pointerEnter", "grabBtn.pointerDown", "jumpBtn.touchDrag",
                                           "grabBtn.pointerUp", "jumpBtn.touchUp"}))
        << "pointer events bubble up from the label; touch events go by name";
}

}  // namespace
}  // namespace vm
