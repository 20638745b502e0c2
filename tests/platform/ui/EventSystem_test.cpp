// Pointer events: the order of enter, exit, down, up, click and drag events as the host moves,
// presses and releases; bubbling per event to the nearest handler; clicks that need the same
// element on down and up; drags that take the press over; taps on an element like a finger.
#include "platform/ui/EventSystem.h"

#include "tests/platform/core/Recorder.h"
#include "tests/platform/ui/UIScene.h"

#include <gtest/gtest.h>

#include <functional>

namespace vm {
namespace {

using test::Box;
using test::Journal;
using test::Lines;
using test::MakeCanvas;
using test::MakeImage;

// Handles the full set of pointer events and journals each under its object's name, so one list
// shows both the order of events and who received them.
class PointerProbe : public Component, public PointerHandler {
    VM_COMPONENT(PointerProbe, Component)
public:
    // Optional hook that lets a case change the scene in the middle of a click; empty unless the
    // case sets it.
    std::function<void(PointerProbe&)> onClick;
    void OnPointerEnter(const PointerEventData&) override { Journal::Mark(name() + ".enter"); }
    void OnPointerExit(const PointerEventData&) override { Journal::Mark(name() + ".exit"); }
    void OnPointerDown(const PointerEventData&) override { Journal::Mark(name() + ".down"); }
    void OnPointerUp(const PointerEventData&) override { Journal::Mark(name() + ".up"); }
    void OnPointerClick(const PointerEventData&) override {
        // The journal line is written before the hook runs, so the click is on record even if the
        // hook deactivates the object.
        Journal::Mark(name() + ".click");
        if (onClick) onClick(*this);
    }
};

// Handles clicks and nothing else. Enter, down and up pass by it to a handler further up, which
// shows that each event looks for its own handler.
class ClickProbe : public Component, public PointerClickHandler {
    VM_COMPONENT(ClickProbe, Component)
public:
    void OnPointerClick(const PointerEventData&) override { Journal::Mark(name() + ".click"); }
};

// Handles drags only, so a press that starts on or below it still finds its down, up and click
// handlers elsewhere.
class DragProbe : public Component, public DragHandler {
    VM_COMPONENT(DragProbe, Component)
public:
    void OnBeginDrag(const PointerEventData&) override { Journal::Mark(name() + ".beginDrag"); }
    void OnDrag(const PointerEventData& e) override {
        // Only the vertical movement since the last event is written, cut to a whole number; the
        // drag steps in the cases are purely vertical.
        Journal::Mark(name() + ".drag " + std::to_string(static_cast<int>(e.delta.y)));
    }
    void OnEndDrag(const PointerEventData&) override { Journal::Mark(name() + ".endDrag"); }
};

/// Screen 1000 x 500. Canvas / Panel (full screen, all pointer events) holding ButtonA (100..300
/// x 100..200, all events, with a Label over it), ButtonB (500..700 x 100..200, clicks only) and
/// List (100..500 x 300..450, drags) with Item (150..250 x 325..425, clicks only).
struct PointerScene {
    // The engine must stay declared before the event system reference, because members are
    // initialised in this order and the reference is taken from the engine.
    Engine engine;
    EventSystem& events = EventSystem::Of(engine);
    GameObject* canvas;
    GameObject* panel;
    GameObject* buttonA;
    GameObject* buttonB;

    // Each point is the centre of its element, except kOnPanel, which lies where no child covers
    // the panel.
    static constexpr glm::vec2 kOnA{200, 150};
    static constexpr glm::vec2 kOnB{600, 150};
    static constexpr glm::vec2 kOnPanel{800, 400};
    static constexpr glm::vec2 kOnItem{200, 375};

    PointerScene() {
        test::SetScreen(engine, 1000, 500);
        canvas = &MakeCanvas(engine);
        panel = &MakeImage(*canvas, "Panel", Box(0, 0, 1000, 500));
        panel->AddComponent<PointerProbe>();
        buttonA = &MakeImage(*panel, "ButtonA", Box(100, 100, 200, 100));
        buttonA->AddComponent<PointerProbe>();
        // The label covers the whole button and has no probe, so pointer events at kOnA hit the
        // label first and have to bubble to reach ButtonA.
        test::MakeElement(*buttonA, "Label", test::Fill()).gameObject().AddComponent<Text>();
        buttonB = &MakeImage(*panel, "ButtonB", Box(500, 100, 200, 100));
        buttonB->AddComponent<ClickProbe>();
        GameObject& list = MakeImage(*panel, "List", Box(100, 300, 400, 150));
        list.AddComponent<DragProbe>();
        // The box is relative to the list: 100 + 50 and 300 + 25 put the item's lower-left corner
        // at (150, 325) on the screen.
        MakeImage(list, "Item", Box(50, 25, 100, 100)).AddComponent<ClickProbe>();
    }
};

TEST(EventSystem, SendsPointerEventsInOrderToTheNearestHandlers) {
    enum class Kind { Move, Down, Up, Leave, Tap };
    struct Step {
        Kind kind;
        glm::vec2 at{0.0f};
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Lines expected;
        // Optional change to the scene, made before the journal is cleared and the steps run.
        std::function<void(PointerScene&)> change = {};
    };
    using S = PointerScene;
    const glm::vec2 offAll{-10, -10};
    // Enter and exit go to each probe on the way up, inner first, while down, up and click stop at
    // the nearest handler. A tap ends with exits, as a lifted finger no longer hovers over
    // anything.
    const Lines tapOnA{"ButtonA.enter", "Panel.enter",  "ButtonA.down", "ButtonA.up",
                       "ButtonA.click", "ButtonA.exit", "Panel.exit"};
    // Thirty pixels pass the drag threshold, and the move on to 40 adds a delta of 10, hence "drag
    // 30" and then "drag 10". The near point is 5 pixels away (3 and 4 along the axes) and stays
    // below the threshold.
    const glm::vec2 item30 = S::kOnItem + glm::vec2(0, 30);
    const glm::vec2 item40 = S::kOnItem + glm::vec2(0, 40);
    const glm::vec2 itemNear = S::kOnItem + glm::vec2(3, 4);
    // The press belongs to the handler that got the down: it also gets the up, even when the
    // pointer is released over another element. When a drag begins, that up is sent at once and
    // the later release makes no click.
    const Case cases[] = {
        {"a tap on a label goes to its button", {{Kind::Tap, S::kOnA}}, tapOnA},
        {"hovering in and out",
         {{Kind::Move, S::kOnPanel},
          {Kind::Move, S::kOnA},
          {Kind::Move, S::kOnA},
          {Kind::Move, S::kOnPanel},
          {Kind::Move, offAll}},
         {"Panel.enter", "ButtonA.enter", "ButtonA.exit", "Panel.exit"}},
        {"down and up on different elements make no click",
         {{Kind::Down, S::kOnA}, {Kind::Move, S::kOnB}, {Kind::Up, S::kOnB}},
         {"ButtonA.enter", "Panel.enter", "ButtonA.down", "ButtonA.exit", "ButtonA.up"}},
        {"leaving and coming back before the release still clicks",
         {{Kind::Down, S::kOnA}, {Kind::Move, S::kOnPanel}, {Kind::Move, S::kOnA}, {Kind::Up, S::kOnA}},
         {"ButtonA.enter", "Panel.enter", "ButtonA.down", "ButtonA.exit", "ButtonA.enter", "ButtonA.up",
          "ButtonA.click"}},
        {"each event bubbles to its own nearest handler",
         {{Kind::Tap, S::kOnB}},
         {"Panel.enter", "Panel.down", "Panel.up", "ButtonB.click", "Panel.exit"}},
        {"a drag taken by the list ends the press on its item",
         {{Kind::Down, S::kOnItem}, {Kind::Move, item30}, {Kind::Move, item40}, {Kind::Up, item40}},
         {"Panel.enter", "Panel.down", "List.beginDrag", "Panel.up", "List.drag 30", "List.drag 10",
          "List.endDrag"}},
        {"a move under the drag threshold is no drag",
         {{Kind::Down, S::kOnItem}, {Kind::Move, itemNear}, {Kind::Up, itemNear}},
         {"Panel.enter", "Panel.down", "Panel.up", "Item.click"}},
        {"the pointer leaving releases the press where it was",
         {{Kind::Down, S::kOnA}, {Kind::Leave}},
         tapOnA},
        {"a second press releases the first",
         {{Kind::Down, S::kOnA}, {Kind::Down, S::kOnA}},
         {"ButtonA.enter", "Panel.enter", "ButtonA.down", "ButtonA.up", "ButtonA.click", "ButtonA.down"}},
        {"a release without a press is only a move", {{Kind::Up, S::kOnPanel}}, {"Panel.enter"}},
        {"nothing under the pointer", {{Kind::Tap, offAll}}, {}},
        {"a disabled handler passes its events up",
         {{Kind::Tap, S::kOnA}},
         {"Panel.enter", "Panel.down", "Panel.up", "Panel.click", "Panel.exit"},
         [](PointerScene& s) { s.buttonA->GetComponent<PointerProbe>()->SetEnabled(false); }},
        {"a click that hides the panel sends no exits to it",
         {{Kind::Tap, S::kOnA}},
         {"ButtonA.enter", "Panel.enter", "ButtonA.down", "ButtonA.up", "ButtonA.click"},
         [](PointerScene& s) {
             // The scene is captured by reference, which holds because it lives until the end of
             // the case. The panel goes inactive during the click, so the exits that usually end a
             // tap have no active receiver.
             s.buttonA->GetComponent<PointerProbe>()->onClick = [&s](PointerProbe&) {
                 s.panel->SetActive(false);
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hover and press state persist in the event system between steps, so each case needs a
        // scene of its own.
        PointerScene scene;
        if (c.change) c.change(scene);
        // Cleared after the change, so the journal holds only what the steps cause.
        Journal::Reset();
        for (const Step& step : c.steps) {
            switch (step.kind) {
                case Kind::Move:
                    scene.events.PointerMove(step.at);
                    break;
                case Kind::Down:
                    scene.events.PointerDown(step.at);
                    break;
                case Kind::Up:
                    scene.events.PointerUp(step.at);
                    break;
                case Kind::Leave:
                    scene.events.PointerLeave();
                    break;
                case Kind::Tap:
                    scene.events.Tap(step.at);
                    break;
            }
        }
        // The whole list is compared, so an extra event fails the case just as a missing or
        // misplaced one does.
        EXPECT_EQ(Journal::Get().lines, c.expected);
    }
}

// The event system remembers the hovered element between moves, so destroying that element must
// not leave it sending events to something that is gone.
TEST(EventSystem, KeepsWorkingWhenTheHoveredPanelIsDestroyed) {
    PointerScene scene;
    scene.events.PointerMove(PointerScene::kOnA);
    scene.engine.Destroy(*scene.panel);
    // A frame runs after the destruction before the journal is cleared, so the checks see only
    // what the later pointer calls do.
    scene.engine.RunFrames(1);
    Journal::Reset();
    scene.events.PointerMove(PointerScene::kOnB);
    scene.events.Tap(PointerScene::kOnA);
    // No exit may reach the destroyed panel, and the tap finds nothing because every element that
    // took input was below it.
    EXPECT_EQ(Journal::Get().lines, Lines{});
    EXPECT_EQ(scene.events.hovered(), nullptr);
    EXPECT_FALSE(scene.events.IsPointerOverUI());
}

TEST(EventSystem, TappingAnElementTapsWhateverIsOnTopAtItsCentre) {
    // A tap can be sent without reaching its target: under the cover, tapped is true and reached
    // is false. For an inactive or off-screen target no tap is sent at all.
    struct Case {
        const char* name;
        std::function<void(PointerScene&)> change;
        bool tapped;
        bool reached;
        const char* clicked;  // nullptr: no click
        // The full expected message, naming elements by their path from the canvas; empty when the
        // tap reached its target.
        const char* problem;
    };
    // The cover is created after Panel under the same canvas, so it lies on top of everything in
    // it. It has no probe, so a tap it takes leaves the journal empty.
    const auto cover = [](PointerScene& s) { return &MakeImage(*s.canvas, "Cover", Box(0, 0, 1000, 500)); };
    const Case cases[] = {
        {"in the open", {}, true, true, "ButtonB", ""},
        {"covered by a later panel", [&](PointerScene& s) { cover(s); }, true, false, nullptr,
         "Canvas/Panel/ButtonB is covered by Canvas/Cover"},
        {"under a cover that lets taps through",
         [&](PointerScene& s) { cover(s)->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, true, true,
         "ButtonB", ""},
        {"inactive", [](PointerScene& s) { s.buttonB->SetActive(false); }, false, false, nullptr,
         "Canvas/Panel/ButtonB is not active"},
        {"moved off the screen",
         [](PointerScene& s) { s.buttonB->GetComponent<RectTransform>()->anchoredPosition.x = 5000; }, false,
         false, nullptr, "Canvas/Panel/ButtonB has its centre (5000, 150) off the screen"},
        {"without anything that takes pointer input",
         [](PointerScene& s) {
             s.buttonB->GetComponent<Image>()->raycastTarget = false;
             // Both images must stop taking input: with only the button's turned off, the tap
             // would land on the panel behind it.
             s.panel->GetComponent<Image>()->raycastTarget = false;
         },
         true, false, nullptr, "Canvas/Panel/ButtonB has nothing that takes pointer input at its centre"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointerScene scene;
        if (c.change) c.change(scene);
        Journal::Reset();
        const TapResult r = scene.events.Tap(*scene.buttonB);
        EXPECT_EQ(r.tapped, c.tapped);
        EXPECT_EQ(r.reachedTarget, c.reached);
        // Both sides use "(none)" for no click, because neither a null object nor a null string
        // could be compared as text.
        EXPECT_EQ(r.clicked ? r.clicked->name : std::string("(none)"), c.clicked ? c.clicked : "(none)");
        EXPECT_EQ(r.problem, c.problem);
        EXPECT_EQ(Journal::Get().lines.empty(), c.clicked == nullptr);
    }
}

}  // namespace
}  // namespace vm
