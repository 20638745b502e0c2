// Drawing order of the UI: canvases by render kind and sorting order, each tree depth first with
// later siblings on top; what is left out; group alpha carried down.
#include "platform/ui/UILayout.h"

#include "tests/platform/ui/UIScene.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::Box;
using test::MakeCanvas;
using test::MakeImage;

std::vector<std::string> DrawnNames(Engine& engine) {
    std::vector<std::string> names;
    for (const UIDrawItem& item : UILayout::DrawList(engine)) names.push_back(item.graphic->name());
    return names;
}

TEST(UILayout, DrawsCanvasesBySortingOrderThenTreesDepthFirst) {
    Engine engine;
    GameObject& top = MakeCanvas(engine, "Top", 5);
    GameObject& bottom = MakeCanvas(engine, "Bottom", 0);
    GameObject& world = MakeCanvas(engine, "World", 100);
    world.GetComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    MakeImage(world, "WorldImage", Box(0, 0, 10, 10));
    MakeImage(top, "TopImage", Box(0, 0, 10, 10));
    GameObject& panel = MakeImage(bottom, "Panel", Box(0, 0, 10, 10));
    MakeImage(panel, "PanelChild", Box(0, 0, 10, 10));
    MakeImage(bottom, "Later", Box(0, 0, 10, 10));
    GameObject& hidden = MakeImage(bottom, "Hidden", Box(0, 0, 10, 10));
    hidden.SetActive(false);
    MakeImage(bottom, "Disabled", Box(0, 0, 10, 10)).GetComponent<Image>()->SetEnabled(false);

    using Names = std::vector<std::string>;
    EXPECT_EQ(DrawnNames(engine), (Names{"WorldImage", "Panel", "PanelChild", "Later", "TopImage"}));

    // Moving a panel to the top of its canvas is making it the last sibling.
    panel.transform().SetAsLastSibling();
    EXPECT_EQ(DrawnNames(engine), (Names{"WorldImage", "Later", "Panel", "PanelChild", "TopImage"}));

    // A disabled canvas draws nothing; equal orders keep the order of creation.
    top.GetComponent<Canvas>()->SetEnabled(false);
    GameObject& second = MakeCanvas(engine, "SecondBottom", 0);
    MakeImage(second, "SecondImage", Box(0, 0, 10, 10));
    EXPECT_EQ(DrawnNames(engine), (Names{"WorldImage", "Later", "Panel", "PanelChild", "SecondImage"}));
}

TEST(UILayout, NestedCanvasesLayOutInsideTheirParentAndDoNotSortAlone) {
    Engine engine;
    test::SetScreen(engine, 1000, 500);
    GameObject& root = MakeCanvas(engine, "Root", 0);
    RectTransform& nested = test::MakeElement(root, "Nested", Box(100, 100, 200, 100));
    nested.gameObject().AddComponent<Canvas>()->sortingOrder = 50;
    MakeImage(nested.gameObject(), "Inside", test::Fill());
    MakeImage(root, "After", Box(0, 0, 10, 10));

    EXPECT_EQ(DrawnNames(engine), (std::vector<std::string>{"Inside", "After"}));
    const GameObject& inside = root.transform().Find("Nested/Inside")->gameObject();
    EXPECT_EQ(UILayout::RootCanvasOf(inside), root.GetComponent<Canvas>());
    EXPECT_EQ(*UILayout::ScreenRectOf(inside), (UIRect{100, 100, 200, 100}));
}

}  // namespace
}  // namespace vm
