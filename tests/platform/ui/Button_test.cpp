// Buttons: a tap clicks only while the button and every canvas group above it allow interaction;
// calls bound in content run on a tap.
#include "platform/ui/Button.h"

#include "platform/content/Content.h"
#include "platform/content/PlatformTypes.h"
#include "tests/platform/core/Recorder.h"
#include "tests/platform/ui/UIScene.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::Box;
using test::Journal;
using test::Lines;

// A button's own state and the groups above it are varied separately. Every case builds the same
// canvas, panel and button, and presses the button in two ways.
TEST(Button, ClicksOnlyWhileItAndItsGroupsAreInteractable) {
    // The defaults describe a button that clicks, so a case names only the fields it changes. A
    // new field needs a default that leaves clicking allowed, or the existing cases would change
    // meaning.
    struct Case {
        const char* name;
        bool buttonInteractable = true;
        bool buttonEnabled = true;
        bool panelGroupInteractable = true;
        bool panelGroupEnabled = true;
        bool ownGroupIgnoresParents = false;
        bool clicks = true;
    };
    const Case cases[] = {
        {.name = "interactable"},
        {.name = "not interactable", .buttonInteractable = false, .clicks = false},
        {.name = "disabled", .buttonEnabled = false, .clicks = false},
        {.name = "panel group not interactable", .panelGroupInteractable = false, .clicks = false},
        {.name = "disabled panel group has no say",
         .panelGroupInteractable = false,
         .panelGroupEnabled = false},
        {.name = "own group ignoring the panel's",
         .panelGroupInteractable = false,
         .ownGroupIgnoresParents = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        test::SetScreen(engine, 1000, 500);
        GameObject& canvas = test::MakeCanvas(engine);
        GameObject& panel = test::MakeImage(canvas, "Panel", Box(0, 0, 1000, 500));
        auto* panelGroup = panel.AddComponent<CanvasGroup>();
        panelGroup->interactable = c.panelGroupInteractable;
        // A disabled group is left out of the decision entirely, so its interactable set to false
        // has no effect in the case where both are off.
        panelGroup->SetEnabled(c.panelGroupEnabled);
        GameObject& object = test::MakeImage(panel, "Play", Box(100, 100, 200, 100));
        // The button's own group cuts it off from the panel's group above, which is why the
        // panel's refusal does not count in that case.
        if (c.ownGroupIgnoresParents) object.AddComponent<CanvasGroup>()->ignoreParentGroups = true;
        auto* button = object.AddComponent<Button>();
        button->interactable = c.buttonInteractable;
        button->SetEnabled(c.buttonEnabled);
        int clicks = 0;
        button->onClick.AddListener([&clicks] { ++clicks; });

        const TapResult tap = EventSystem::Of(engine).Tap(object);
        // The tap must arrive even where no click follows. A button that refuses interaction still
        // takes the pointer instead of letting it through to something behind.
        EXPECT_TRUE(tap.reachedTarget);
        button->Click();  // the driver's direct press obeys the same rule
        // One press came through the event system and one directly, so the count is 2 or 0. A
        // count of 1 would mean the two ways disagree.
        EXPECT_EQ(clicks, c.clicks ? 2 : 0);
    }
}

TEST(Button, ATapRunsTheCallsBoundInContent) {
    // The JSON below refers to component types by name, so they have to be registered before it is
    // instantiated. Recorder belongs to the tests and is registered on its own.
    RegisterPlatformTypes();
    RegisterTypes<test::Recorder>();
    Engine engine;
    test::SetScreen(engine, 1000, 500);
    GameObject& canvas = test::MakeCanvas(engine);
    const auto json = nlohmann::json::parse(R"({"name": "Ok", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, -100], "sizeDelta": [300, 80]}},
        {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [{"target": ".", "type": "Recorder", "op": "Ping"}]}},
        {"type": "Recorder"}],
        "children": [{"name": "Label", "components": [{"type": "Text", "fields": {"text": "OK"}}]}]})");
    GameObject* ok = engine.content().InstantiateJson(json, &canvas.transform(), "test");
    ASSERT_TRUE(ok);
    // Resetting after the instantiation keeps anything journaled while the objects were created
    // out of the comparison at the end.
    Journal::Reset({"Awake", "OnEnable"});
    // The label fills the button and takes the tap; the click bubbles up to the button.
    const TapResult tap = EventSystem::Of(engine).Tap({500, 150});
    EXPECT_EQ(tap.hit ? tap.hit->name : "", "Label");
    // The element hit and the object clicked differ here: the label is on top, but the button
    // above it in the hierarchy handles the click.
    EXPECT_EQ(tap.clicked.get(), ok);
    EXPECT_EQ(Journal::Get().lines, (Lines{"Ok.Ping"}));
}

}  // namespace
}  // namespace vm
