// Canvas groups: alpha multiplied down the hierarchy, interaction and raycast blocking combined,
// disabled groups and groups ignoring their parents; the drawing pass agrees.
#include "platform/ui/CanvasGroup.h"

#include "tests/platform/ui/UIScene.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(CanvasGroup, CombinesTheGroupsAboveAnElement) {
    // A default group changes nothing: full alpha, interaction allowed, parents respected. Cases
    // therefore spell out only what differs.
    struct Group {
        float alpha = 1;
        bool interactable = true;
        bool ignoreParents = false;
        bool enabled = true;
    };
    struct Case {
        const char* name;
        // The panel is the outer group and the frame the inner one; the icon below both has no
        // group of its own.
        Group panel, frame;
        float alpha;
        bool interactable;
    };
    const Case cases[] = {
        {"no say", {}, {}, 1, true},
        {"alphas multiply", {.alpha = 0.5f}, {.alpha = 0.4f}, 0.2f, true},
        {"a panel fading out", {.alpha = 0}, {.alpha = 0.8f}, 0, true},
        {"one group not interactable", {.interactable = false}, {}, 1, false},
        {"a disabled group",
         {.alpha = 0.5f, .interactable = false, .enabled = false},
         {.alpha = 0.5f},
         0.5f,
         true},
        {"ignoring the parents",
         {.alpha = 0.5f, .interactable = false},
         {.alpha = 0.8f, .ignoreParents = true},
         0.8f,
         true},
        {"alpha outside 0..1 is clamped", {.alpha = 2}, {.alpha = 0.5f}, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        GameObject& canvas = test::MakeCanvas(engine);
        GameObject& panel = test::MakeImage(canvas, "Panel", test::Box(0, 0, 100, 100));
        // The frame has no graphic, so it affects the icon only through its group and adds no
        // entry to the draw list.
        GameObject& frame = test::MakeElement(panel, "Frame").gameObject();
        GameObject& icon = test::MakeImage(frame, "Icon", test::Box(0, 0, 10, 10));
        for (auto [object, def] : {std::pair{&panel, c.panel}, std::pair{&frame, c.frame}}) {
            auto* g = object->AddComponent<CanvasGroup>();
            g->alpha = def.alpha;
            g->interactable = def.interactable;
            g->ignoreParentGroups = def.ignoreParents;
            g->SetEnabled(def.enabled);
        }
        // For example, 0.5 and 0.4 multiply to 0.2, while a frame that ignores its parents leaves
        // its own 0.8. An alpha of 2 counts as 1 before multiplying, so 2 and 0.5 give 0.5 rather
        // than 1.
        EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(icon), c.alpha);
        EXPECT_EQ(CanvasGroup::AllowsInteraction(icon), c.interactable);
        const auto items = UILayout::DrawList(engine);
        // Panel and icon are both listed, even when the alpha is 0. The icon comes second because
        // a child is drawn after its parent, and the lines below index on that.
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[1].graphic->name(), "Icon");
        EXPECT_FLOAT_EQ(items[1].alpha, c.alpha);
        EXPECT_EQ(items[1].interactable, c.interactable);
    }
}

}  // namespace
}  // namespace vm
