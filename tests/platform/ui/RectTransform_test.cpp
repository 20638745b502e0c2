// Rectangles of UI elements: anchors, pivots and stretching inside parents, the Transform's offset,
// scale and rotation on top, edge offsets against size delta, and the fields read from content.
#include "platform/ui/RectTransform.h"

#include "platform/content/Content.h"
#include "platform/content/PlatformTypes.h"
#include "tests/platform/ui/UIScene.h"

#include <gtest/gtest.h>

#include <optional>

namespace vm {
namespace {

using test::At;
using test::Box;
using test::MakeCanvas;
using test::MakeElement;
using test::RectDef;
using test::Stretch;

// The four sides are checked separately, so the trace adds both complete rectangles to any
// failure. The tolerance absorbs float rounding from the transforms.
void ExpectRect(const UIRect& actual, const UIRect& expected) {
    SCOPED_TRACE("actual " + actual.ToString() + ", expected " + expected.ToString());
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// Compares x and y only; the depth of the point is ignored.
void ExpectPoint(glm::vec3 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST(RectTransform, PlacesItsRectangleFromAnchorsPivotSizesAndTransform) {
    struct Case {
        const char* name;
        RectDef rect;
        std::optional<RectDef> parent;  // none: the element sits on the 1000 x 500 canvas itself
        float parentScale = 1;
        glm::vec3 localPosition{0.0f};
        float localScale = 1;
        float rotationZ = 0;
        // Screen coordinates start at the lower-left corner with y going up. This is the extent
        // after scale and rotation.
        UIRect screen;
        // The same rectangle in the element's own units, measured from its pivot, so neither scale
        // nor rotation changes it. A centred 100 x 100 element starts at (-50, -50).
        UIRect local;
    };
    // Size delta is added to the anchor region: stretched over 1000 units with -40, the width is
    // 960, and a centred pivot leaves 20 on each side. Under the parent scaled by 2, the parent
    // covers 300..700 x 150..350, and the child's 180 x 80 becomes 360 x 160 starting at (320,
    // 170). The quarter turn makes 200 x 100 occupy 100 x 200 about the same centre.
    const Case cases[] = {
        {"centred default", {}, {}, 1, {}, 1, 0, {450, 200, 100, 100}, {-50, -50, 100, 100}},
        {"lower-left corner, pivot there",
         At({0, 0}, {0, 0}, {10, 20}, {100, 50}),
         {},
         1,
         {},
         1,
         0,
         {10, 20, 100, 50},
         {0, 0, 100, 50}},
        {"upper-right corner, pivot there",
         At({1, 1}, {1, 1}, {-10, -20}, {100, 50}),
         {},
         1,
         {},
         1,
         0,
         {890, 430, 100, 50},
         {-100, -50, 100, 50}},
        {"stretched both ways, inset by size delta",
         Stretch({0, 0}, {1, 1}, {-40, -20}),
         {},
         1,
         {},
         1,
         0,
         {20, 10, 960, 480},
         {-480, -240, 960, 480}},
        {"stretched along the top edge",
         Stretch({0, 1}, {1, 1}, {0, 80}, {0.5f, 1}),
         {},
         1,
         {},
         1,
         0,
         {0, 420, 1000, 80},
         {-500, -80, 1000, 80}},
        {"pivot picks the point of a stretched anchor region",
         Stretch({0.25f, 0.5f}, {0.75f, 0.5f}, {0, 100}, {0, 0}),
         {},
         1,
         {},
         1,
         0,
         {250, 250, 500, 100},
         {0, 0, 500, 100}},
        {"inside a parent's rectangle",
         At({1, 0}, {1, 0}, {0, 0}, {50, 50}),
         Box(100, 100, 400, 200),
         1,
         {},
         1,
         0,
         {450, 100, 50, 50},
         {-50, 0, 50, 50}},
        {"local position moves the pivot",
         {},
         {},
         1,
         {30, -40, 0},
         1,
         0,
         {480, 160, 100, 100},
         {-50, -50, 100, 100}},
        {"scale grows about a corner pivot",
         At({0, 0}, {0, 0}, {100, 100}, {100, 50}),
         {},
         1,
         {},
         2,
         0,
         {100, 100, 200, 100},
         {0, 0, 100, 50}},
        {"scale shrinks about a centred pivot",
         {},
         {},
         1,
         {},
         0.5f,
         0,
         {475, 225, 50, 50},
         {-50, -50, 100, 100}},
        {"a scaled parent scales its stretched child",
         Stretch({0, 0}, {1, 1}, {-20, -20}),
         Box(400, 200, 200, 100),
         2,
         {},
         1,
         0,
         {320, 170, 360, 160},
         {-90, -40, 180, 80}},
        {"a quarter turn swaps the screen extent",
         {.sizeDelta = {200, 100}},
         {},
         1,
         {},
         1,
         90,
         {450, 150, 100, 200},
         {-100, -50, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        test::SetScreen(engine, 1000, 500);
        GameObject& canvas = MakeCanvas(engine);
        GameObject* parent = &canvas;
        if (c.parent) {
            RectTransform& p = MakeElement(canvas, "Parent", *c.parent);
            // Scaling works about the parent's pivot, so the parent grows around that point and
            // takes the child's position and size with it.
            p.transform().localScale = glm::vec3(c.parentScale);
            parent = &p.gameObject();
        }
        RectTransform& rt = MakeElement(*parent, "Element", c.rect);
        // The local position comes on top of the place given by the anchors: (30, -40) moves the
        // default element from (450, 200) to (480, 160).
        rt.transform().localPosition = c.localPosition;
        rt.transform().localScale = glm::vec3(c.localScale);
        rt.transform().SetLocalEulerAngles({0, 0, c.rotationZ});

        const auto screen = rt.ScreenRect();
        // The screen rectangle is optional, so it must be known to exist before it is
        // dereferenced.
        ASSERT_TRUE(screen);
        ExpectRect(*screen, c.screen);
        ExpectRect(rt.rect(), c.local);
        // The centre is inside with scale and rotation applied too, so this checks the way back
        // from a screen point to the element.
        EXPECT_TRUE(rt.ContainsScreenPoint(c.screen.center()));
    }
}

// Each setter moves one corner and holds the opposite one, whatever the pivot. That takes a change
// of both size delta and anchored position, since changing the size alone moves both corners
// unless the pivot is at the fixed one.
TEST(RectTransform, EdgeOffsetsMoveOneCornerAndKeepTheOther) {
    struct Case {
        const char* name;
        RectDef rect;
        // Distance from the lower anchor to the lower-left corner; offsetMax is the distance from
        // the upper anchor to the upper-right corner. Negative values of offsetMax lie inside the
        // anchor region.
        glm::vec2 offsetMin;
        glm::vec2 offsetMax;
    };
    const Case cases[] = {
        {"point anchors, centred pivot",
         {.anchoredPosition = {30, 10}, .sizeDelta = {120, 60}},
         {-80, -40},
         {20, 70}},
        {"point anchors, corner pivot", At({0, 0}, {0, 0}, {0, 0}, {50, 50}), {5, 5}, {300, 200}},
        {"off-centre pivot", At({0.2f, 0.4f}, {0.9f, 0.25f}, {0, 0}, {100, 100}), {-10, -20}, {40, 60}},
        {"horizontal safe-area inset on a stretched frame", test::Fill(), {88, 0}, {-88, 0}},
        {"stretched with an uneven pivot",
         Stretch({0.1f, 0}, {0.6f, 1}, {-20, 10}, {0.3f, 0.8f}),
         {15, 25},
         {-5, -35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        test::SetScreen(engine, 1000, 500);
        GameObject& canvas = MakeCanvas(engine);
        RectTransform& rt = MakeElement(canvas, "Frame", c.rect);
        // On a canvas of one unit per pixel the anchors' screen points are fractions of the screen.
        const glm::vec2 lowerAnchor = c.rect.anchorMin * glm::vec2(1000, 500);
        const glm::vec2 upperAnchor = c.rect.anchorMax * glm::vec2(1000, 500);

        // Corner 0 is the lower-left and corner 2 the upper-right. The position is kept from
        // before the first setter, to show that this corner stays put.
        const glm::vec3 upperBefore = rt.GetWorldCorners()[2];
        rt.SetOffsetMin(c.offsetMin);
        ExpectPoint(rt.GetWorldCorners()[0], lowerAnchor + c.offsetMin);
        ExpectPoint(rt.GetWorldCorners()[2], glm::vec2(upperBefore));

        rt.SetOffsetMax(c.offsetMax);
        ExpectPoint(rt.GetWorldCorners()[2], upperAnchor + c.offsetMax);
        // The second setter must leave the corner placed by the first where it is, so the two can
        // be called one after the other.
        ExpectPoint(rt.GetWorldCorners()[0], lowerAnchor + c.offsetMin);
        // Size delta and anchored position carry the same rectangle the offsets describe.
        EXPECT_NEAR(rt.sizeDelta.x, c.offsetMax.x - c.offsetMin.x, 1e-3f);
        // In the first case, offsets of (-80, -40) and (20, 70) around the anchor at (500, 250)
        // give corners at (420, 210) and (520, 320), so the size delta is (100, 110).
        EXPECT_NEAR(rt.sizeDelta.y, c.offsetMax.y - c.offsetMin.y, 1e-3f);
    }
}

TEST(RectTransform, SetSizeWithCurrentAnchorsCountsTheAnchorRegion) {
    Engine engine;
    test::SetScreen(engine, 1000, 500);
    GameObject& canvas = MakeCanvas(engine);
    RectTransform& parent = MakeElement(canvas, "Parent", Box(100, 100, 400, 200));
    RectTransform& rt = MakeElement(parent.gameObject(), "Bar", Stretch({0.25f, 0}, {0.75f, 1}, {100, 100}));
    // The width asked for is the final one. The anchors span half of the parent's 400 units, so
    // 300 needs a size delta of 100; storing 300 itself would make the bar 500 wide.
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    // The vertical anchors span the full 200 units, so a height of 50 needs a size delta of -150.
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 50);
    EXPECT_NEAR(rt.rect().width, 300, 1e-3f);
    EXPECT_NEAR(rt.rect().height, 50, 1e-3f);
    // Growing the parent grows the element with its anchor region, as the size delta says.
    parent.sizeDelta = {800, 200};
    // The region is now half of 800, and with the unchanged size delta of 100 the width becomes
    // 500.
    EXPECT_NEAR(rt.rect().width, 500, 1e-3f);
}

TEST(RectTransform, ObjectsWithoutOneFillTheirParent) {
    Engine engine;
    test::SetScreen(engine, 1000, 500);
    GameObject& canvas = MakeCanvas(engine);
    RectTransform& frame = MakeElement(canvas, "Frame", Box(100, 50, 300, 200));
    GameObject& group = engine.CreateObject("Group", &frame.transform());  // a plain container
    RectTransform& inner = MakeElement(group, "Inner", Stretch({0, 0}, {1, 1}, {-100, 0}));
    // The group has no rectangle of its own and reports the frame's, so plain containers can sit
    // between elements without breaking the layout.
    ExpectRect(*UILayout::ScreenRectOf(group), {100, 50, 300, 200});
    // The inner element stretches over the frame's 300 units less 100, split evenly: it starts at
    // 150 and is 200 wide.
    ExpectRect(*inner.ScreenRect(), {150, 50, 200, 200});
}

TEST(RectTransform, WorldSpaceCanvasesPlaceElementsInTheSceneAndOffTheScreen) {
    Engine engine;
    GameObject& tag = engine.CreateObject("NameTag");
    tag.transform().localPosition = {10, 2, 0};
    // One canvas unit becomes a hundredth of a scene unit, so a size in the hundreds fits into the
    // scene.
    tag.transform().localScale = glm::vec3(0.01f);
    tag.AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    tag.AddComponent<RectTransform>()->sizeDelta = {200, 50};
    RectTransform& label = MakeElement(tag, "Label", test::Fill());

    // Elements of a world-space canvas have no screen rectangle, and screen points cannot be
    // converted for them; callers get an empty result.
    EXPECT_FALSE(label.ScreenRect());
    EXPECT_FALSE(label.ScreenPointToLocal({500, 300}));
    const auto corners = label.GetWorldCorners();
    // The 200 x 50 canvas measures 2 x 0.5 in the scene, centred on (10, 2), so it spans 9 to 11
    // and 1.75 to 2.25.
    ExpectPoint(corners[0], {9, 1.75f});
    ExpectPoint(corners[2], {11, 2.25f});
}

TEST(RectTransform, ContentGivesOffsetsWithOrInsteadOfSizeInAnyKeyOrder) {
    RegisterPlatformTypes();
    Engine engine;
    test::SetScreen(engine, 1000, 500);
    GameObject& canvas = MakeCanvas(engine);
    // The offsets land after pivot and size whatever the key order, and win over the size.
    const auto frame = nlohmann::json::parse(R"({"name": "Frame", "components": [{"type": "RectTransform",
        "fields": {"offsetMax": [-30, -40], "offsetMin": [10, 20], "sizeDelta": [500, 500], "pivot": [0, 1],
        "anchorMin": [0, 0], "anchorMax": [1, 1], "rect": [1, 2, 3, 4]}}]})");
    GameObject* o = engine.content().InstantiateJson(frame, &canvas.transform(), "test");
    ASSERT_TRUE(o);
    auto* rt = o->GetComponent<RectTransform>();
    ASSERT_TRUE(rt);
    // The offsets place the corners at (10, 20) and (1000 - 30, 500 - 40), which makes 960 x 440.
    // The size delta of 500 leaves no trace.
    ExpectRect(*rt->ScreenRect(), {10, 20, 960, 440});
    // The rect is derived from other fields, so a value for it in content is reported in the log
    // and not applied.
    EXPECT_TRUE(engine.log().Contains("RectTransform.rect follows from anchors, pivot and sizes"));
    EXPECT_EQ(rt->Type().FindField("offsetMin")->show(*rt), "(10, 20)");
    // The pivot sits in the upper-left corner, so the local rectangle begins at x 0 and reaches
    // 440 units down from it.
    EXPECT_EQ(rt->Type().FindField("rect")->show(*rt), "(x:0, y:-440, width:960, height:440)");
}

}  // namespace
}  // namespace vm
