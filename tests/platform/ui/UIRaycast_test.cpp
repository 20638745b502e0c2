// The UI raycast: the topmost element under a screen point by drawing order across canvases, and
// the elements it passes through (inactive, disabled, not targets, under non-blocking groups,
// flattened) or never reaches (off the screen).
#include "platform/ui/UIRaycast.h"

#include "tests/platform/ui/UIScene.h"

#include <gtest/gtest.h>

#include <functional>

namespace vm {
namespace {

using test::Box;
using test::MakeCanvas;
using test::MakeImage;

/// Screen 1000 x 500. The "High" canvas (sorting order 1) is made first, "Low" (0) second.
/// Low: Back covers more than the screen; A (100..500 x 100..300) with AChild (350..450 x
/// 150..250); B (300..700 x 100..300), a later sibling of A. High: C (600..800 x 200..400) with
/// a Text, Label (600..700 x 200..250).
struct RaycastScene {
    Engine engine;
    GameObject* high;
    GameObject* low;
    GameObject* a;
    GameObject* b;
    GameObject* c;

    // The point (400, 200) lies in Back, A, AChild and B at once, which is why most cases use it:
    // taking B out of play must reveal AChild, the next one down.
    RaycastScene() {
        test::SetScreen(engine, 1000, 500);
        high = &MakeCanvas(engine, "High", 1);
        low = &MakeCanvas(engine, "Low", 0);
        // Reaches from -100 to 1100 across and from -100 to 600 up, so an off-screen point still
        // lies inside an element. A miss there can only come from the screen check.
        MakeImage(*low, "Back", Box(-100, -100, 1200, 700));
        a = &MakeImage(*low, "A", Box(100, 100, 400, 200));
        // The box is in A's units, from A's lower-left corner: 100 + 250 = 350 and 100 + 50 = 150
        // on the screen.
        MakeImage(*a, "AChild", Box(250, 50, 100, 100));
        b = &MakeImage(*low, "B", Box(300, 100, 400, 200));
        c = &MakeImage(*high, "C", Box(600, 200, 200, 200));
        test::MakeElement(*c, "Label", Box(0, 0, 100, 50)).gameObject().AddComponent<Text>()->text = "x";
    }

    // Turns a miss into the text "(none)", so that the table can hold hits and misses in one
    // column.
    std::string HitAt(glm::vec2 p) {
        GameObject* hit = UIRaycast::Raycast(engine, p);
        return hit ? hit->name : "(none)";
    }
};

TEST(UIRaycast, PicksTheTopmostElementThatTakesPointerInput) {
    // `change` alters the fresh scene before the raycast; an empty one leaves it as built.
    struct Case {
        const char* name;
        std::function<void(RaycastScene&)> change;
        glm::vec2 point;
        const char* hit;
    };
    // Returns the new group so that a case can set a field on it in the same expression. The cases
    // capture this lambda by reference, so it has to be declared before them and outlive them.
    const auto groupOn = [](GameObject* o) { return o->AddComponent<CanvasGroup>(); };
    using S = RaycastScene;
    const Case cases[] = {
        {"one element", {}, {200, 200}, "A"},
        {"a later sibling covers an earlier one and its children", {}, {400, 200}, "B"},
        {"a higher canvas covers a lower one made later", {}, {650, 280}, "C"},
        {"a text is a target too", {}, {650, 225}, "Label"},
        {"outside every element but the background", {}, {900, 450}, "Back"},
        {"off the screen", {}, {-5, 200}, "(none)"},
        {"the far screen edge is off the screen", {}, {1000, 250}, "(none)"},
        {"inactive element", [](S& s) { s.b->SetActive(false); }, {400, 200}, "AChild"},
        {"not a raycast target",
         [](S& s) { s.b->GetComponent<Image>()->raycastTarget = false; },
         {400, 200},
         "AChild"},
        {"disabled image", [](S& s) { s.b->GetComponent<Image>()->SetEnabled(false); }, {400, 200}, "AChild"},
        {"group that lets raycasts through",
         [&](S& s) { groupOn(s.b)->blocksRaycasts = false; },
         {400, 200},
         "AChild"},
        {"a transparent group still blocks", [&](S& s) { groupOn(s.b)->alpha = 0; }, {400, 200}, "B"},
        {"a disabled group has no say",
         [&](S& s) {
             CanvasGroup* g = groupOn(s.b);
             // On its own this would let the ray through to AChild, as an earlier case shows.
             // Disabling the group takes that effect away, so B is hit again.
             g->blocksRaycasts = false;
             g->SetEnabled(false);
         },
         {400, 200},
         "B"},
        {"a group over the whole canvas",
         [&](S& s) { groupOn(s.low)->blocksRaycasts = false; },
         {200, 200},
         "(none)"},
        {"a group ignoring its parents blocks again",
         [&](S& s) {
             // The canvas group opens everything below it, B included. With ignoreParentGroups,
             // B's own group is the last one asked, and its blocksRaycasts is still at the
             // default, so B alone takes the ray.
             groupOn(s.low)->blocksRaycasts = false;
             groupOn(s.b)->ignoreParentGroups = true;
         },
         {400, 200},
         "B"},
        {"an element scaled to nothing",
         [](S& s) { s.b->transform().localScale = glm::vec3(0); },
         {400, 200},
         "AChild"},
        {"an element moved by its local position",
         [](S& s) {
             // Lifts B from 100..300 to 250..450 in y, so the point at y = 200 now falls below it.
             s.b->transform().localPosition = {0, 150, 0};
         },
         {400, 200},
         "AChild"},
        {"a disabled canvas",
         [](S& s) { s.high->GetComponent<Canvas>()->SetEnabled(false); },
         {650, 280},
         "B"},
        {"a world-space canvas takes no pointer input",
         [](S& s) { s.high->GetComponent<Canvas>()->renderMode = RenderMode::WorldSpace; },
         {650, 280},
         "B"},
        {"an object being destroyed", [](S& s) { s.engine.Destroy(*s.b); }, {400, 200}, "AChild"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that one case's change can't reach the next.
        RaycastScene scene;
        // Calling an empty std::function throws, hence the check.
        if (c.change) c.change(scene);
        EXPECT_EQ(scene.HitAt(c.point), c.hit);
    }
}

// The list is the drawing order reversed: Back, A, AChild, B are drawn in that order, so B comes
// first. C and Label start at x = 600 and are not under the point.
TEST(UIRaycast, RaycastAllListsEveryHitTopmostFirst) {
    RaycastScene scene;
    std::vector<std::string> names;
    // Starts far above the depths of this small scene, so the first hit passes. Each later hit
    // must then be strictly lower, which also rules out two hits with equal depth.
    int depth = 1 << 30;
    for (const UIRaycastHit& hit : UIRaycast::RaycastAll(scene.engine, {400, 200})) {
        names.push_back(hit.gameObject->name);
        EXPECT_LT(hit.depth, depth);
        depth = hit.depth;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"B", "AChild", "A", "Back"}));
}

}  // namespace
}  // namespace vm
