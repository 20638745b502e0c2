// What the frame adds to the scene's instances so the cat stays in view and grounded: fading what
// stands between the camera and the cat, blob shadows on the ground below moving things; and the
// looks renderers take from others (a cat's parts in its body's skin) or from patterned materials.
#include "platform/render/RenderList.h"

#include "platform/content/Content.h"
#include "platform/content/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <string>
#include <vector>

namespace vm {
namespace {

DrawInstance BoxAt(glm::vec3 centre, glm::vec3 size, float alpha = 1) {
    DrawInstance d;
    // The scale applies first and the translation second, so the size does not multiply the
    // centre.
    d.model = glm::scale(glm::translate(glm::mat4(1.0f), centre), size);
    d.color = {0.5f, 0.5f, 0.5f, alpha};
    return d;
}

TEST(RenderListFade, OnlyWhatStandsBetweenTheCameraAndTheCatFades) {
    // At z = -1 the view line to the cat is at y = 0.7, inside both the wall and the cupboard. The
    // line to the head is higher: it passes through the shelf between y 0.745 and 0.695, while the
    // line to the cat is already at 0.625 where the shelf begins and goes under it. That case
    // fails if only the first target is tested.
    const glm::vec3 eye(0, 1.2f, -2), cat(0, 0.2f, 0), head(0, 0.45f, 0.2f);
    struct Case {
        const char* what;
        DrawInstance box;
        float alpha;  ///< after: 1 left alone, 0.25 faded, 0 cut away
    } cases[] = {
        {"a wall across the view", BoxAt({0, 1.5f, -1}, {4, 3, 0.2f}), 0},
        {"a cupboard in the way", BoxAt({0, 0.7f, -1}, {0.8f, 1.4f, 0.5f}), 0.25f},
        {"a shelf hiding only the head", BoxAt({0, 0.72f, -0.6f}, {1, 0.05f, 0.5f}), 0.25f},
        {"a cupboard beside the line", BoxAt({1.5f, 0.5f, -1}, {0.6f, 1, 0.6f}), 1},
        {"the wall beyond the cat", BoxAt({0, 1.5f, 2}, {4, 3, 0.2f}), 1},
        {"the floor it stands on", BoxAt({0, -0.1f, 0}, {10, 0.2f, 10}), 1},
        {"a room box round the camera", BoxAt({0, 1, -1}, {6, 4, 6}), 1},
        {"a table right under the cat", BoxAt({0, 0.05f, -0.1f}, {0.4f, 0.1f, 0.4f}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each box is tested in a list of its own, so the returned count is 1 or 0. A box cut away
        // to alpha 0 counts just like a faded one.
        std::vector<DrawInstance> list{c.box};
        EXPECT_EQ(RenderList::FadeOccluders(eye, {cat, head}, 0.3f, 0.25f, 1.6f, nullptr, list),
                  c.alpha < 1 ? 1 : 0);
        EXPECT_FLOAT_EQ(list[0].color.a, c.alpha);
    }
}

TEST(RenderListFade, TheCatsOwnPartsKeepTheirLookAndGlassInTheWayGetsNoDarker) {
    Engine engine;
    GameObject& cat = engine.CreateObject("Cat");
    GameObject& tail = engine.CreateObject("Tail");
    // The tail is excluded through its parent: the call receives only the cat's transform, and the
    // instance points at the tail's.
    tail.transform().SetParent(&cat.transform(), false);
    // All three panes lie across the view line, which is at about y = 0.53 where z = -1. Only the
    // ownership and the starting alpha differ.
    std::vector<DrawInstance> list{BoxAt({0, 0.6f, -1}, {1, 1, 0.1f}),
                                   BoxAt({0, 0.6f, -1}, {1, 1, 0.1f}, 0.1f),
                                   BoxAt({0, 0.6f, -1}, {1, 1, 0.1f}, 0.5f)};
    list[0].transform = &tail.transform();
    // The count is 2 although only one alpha changes: the pane already at 0.1 is in the way too
    // and is counted. Fading lowers alpha to at most 0.25 rather than multiplying it, so 0.5
    // becomes 0.25, not 0.125.
    EXPECT_EQ(
        RenderList::FadeOccluders({0, 1, -3}, {{0, 0.3f, 0}}, 0.3f, 0.25f, 1.6f, &cat.transform(), list), 2);
    EXPECT_FLOAT_EQ(list[0].color.a, 1.0f);
    EXPECT_FLOAT_EQ(list[1].color.a, 0.1f) << "fainter than a faded wall already";
    EXPECT_FLOAT_EQ(list[2].color.a, 0.25f) << "a glass pane fades like a wall";
}

// A floor with its top at y = 0, a table with its top at 0.8, and a cat above them. None of the
// three has a Rigidbody; the cat's tag sets it apart from the other two, which cast no shadow.
struct ShadowScene {
    Engine engine;
    GameObject* cat = nullptr;

    ShadowScene() {
        GameObject& floor = engine.CreateObject("Floor");
        floor.transform().localPosition = {0, -0.1f, 0};
        floor.AddComponent<BoxCollider>()->size = {20, 0.2f, 20};
        GameObject& table = engine.CreateObject("Table");
        table.transform().localPosition = {3, 0.4f, 0};
        table.AddComponent<BoxCollider>()->size = {1, 0.8f, 1};
        cat = &engine.CreateObject("Cat");
        cat->tag = "Player";
        cat->AddComponent<BoxCollider>()->size = {0.2f, 0.3f, 0.5f};
    }
    /// The blob shadow discs for the scene as it is, one frame later.
    std::vector<DrawInstance> Shadows() {
        // One frame has to run after a test moves or adds objects, so that the shadow pass sees
        // the scene as changed.
        engine.RunFrames(1, 0.02f);
        std::vector<DrawInstance> out;
        RenderList::AddBlobShadows(engine, {0, 2, -3}, 8, out);
        return out;
    }
};

TEST(RenderListShadows, LieOnTheGroundBelowAndFadeWithHeight) {
    ShadowScene s;
    s.cat->transform().localPosition = {0, 0.02f, 0};
    const std::vector<DrawInstance> low = s.Shadows();
    ASSERT_EQ(low.size(), 2u) << "two soft discs per caster";
    for (const DrawInstance& d : low) {
        // The disc lies 0.006 above the floor top. Had the search for ground hit the cat's own
        // collider, the height would follow its box, whose top is at 0.17.
        EXPECT_NEAR(d.centre().y, 0.006f, 1e-3f) << "on the floor, not the cat's own box";
        EXPECT_TRUE(d.transparent());
    }
    // Footprint: wider along the cat's length than across it.
    EXPECT_GT(glm::length(glm::vec3(low[0].model[2])), glm::length(glm::vec3(low[0].model[0])));

    s.cat->transform().localPosition = {0, 1.5f, 0};
    const std::vector<DrawInstance> high = s.Shadows();
    ASSERT_EQ(high.size(), 2u);
    EXPECT_NEAR(high[0].centre().y, 0.006f, 1e-3f) << "a jump leaves the shadow on the ground";
    EXPECT_LT(high[0].color.a, low[0].color.a);

    // The table spans x from 2.5 to 3.5, and the cat's box bottom at 1.05 clears its top at 0.8.
    // The nearest surface below is now the table, not the floor.
    s.cat->transform().localPosition = {3, 1.2f, 0};
    const std::vector<DrawInstance> onTable = s.Shadows();
    ASSERT_EQ(onTable.size(), 2u);
    EXPECT_NEAR(onTable[0].centre().y, 0.806f, 1e-3f) << "on the table top it is above";
}

TEST(RenderListShadows, MovingBodiesCastThemAndKinematicOnesDoNot) {
    ShadowScene s;
    // With the cat out of the way, both discs must come from one of the two bodies added here.
    s.cat->SetActive(false);
    GameObject& vase = s.engine.CreateObject("Vase");
    vase.transform().localPosition = {1, 0.5f, 0};
    vase.AddComponent<BoxCollider>()->size = {0.2f, 0.3f, 0.2f};
    vase.AddComponent<Rigidbody>();
    GameObject& door = s.engine.CreateObject("Door");
    door.transform().localPosition = {-1, 1, 0};
    door.AddComponent<BoxCollider>()->size = {1, 2, 0.1f};
    door.AddComponent<Rigidbody>()->isKinematic = true;
    const std::vector<DrawInstance> shadows = s.Shadows();
    ASSERT_EQ(shadows.size(), 2u);
    // The x position tells whose shadow it is: the vase is at 1, the door at -1. The vase may fall
    // during the frame, but not sideways.
    EXPECT_NEAR(shadows[0].centre().x, 1, 0.05f);
    std::vector<DrawInstance> none;
    EXPECT_EQ(RenderList::AddBlobShadows(s.engine, {0, 2, -3}, 0, none), 0) << "a limit of none draws none";
}

TEST(RenderListLook, PartsWearTheirBodysSkinAndMaterialsBringTheirPattern) {
    test::TempContent content;
    content.Write("resources/Materials/Ginger.json", {{"color", {1, 0.5, 0, 1}}});
    content.Write(
        "resources/Materials/Floor.json",
        {{"color", {0.8, 0.6, 0.4}}, {"pattern", "wood"}, {"color2", {0.5, 0.3, 0.2}}, {"scale", 1.5}});
    content.Write("resources/Materials/Odd.json",
                  {{"color", {1, 1, 1}}, {"pattern", "marble"}, {"scale", -2}});
    // Builds one child object with a single MeshRenderer that has the given fields.
    const auto renderer = [](const char* name, nlohmann::json fields) {
        return nlohmann::json{{"name", name},
                              {"components", {{{"type", "MeshRenderer"}, {"fields", fields}}}}};
    };
    // Head has a grey of its own, so a result in ginger can only come through skinOf. LoopA and
    // LoopB each name the other and have different colours, which shows where the walk stopped.
    content.Write("resources/Look.json",
                  {{"name", "Look"},
                   {"children",
                    {renderer("Body", {{"material", "Materials/Ginger"}}),
                     renderer("Head", {{"color", {0.9, 0.9, 0.9, 1}}, {"skinOf", "Body"}}),
                     renderer("Floor", {{"material", "Materials/Floor"}}),
                     renderer("Odd", {{"material", "Materials/Odd"}}),
                     renderer("LoopA", {{"color", {0, 0, 1, 1}}, {"skinOf", "LoopB"}}),
                     renderer("LoopB", {{"color", {0, 1, 0, 1}}, {"skinOf", "LoopA"}})}}});
    // The types are registered before the prefab is instantiated, because its components are given
    // by type name.
    RegisterPlatformTypes();
    Engine engine(EngineDef{.contentDir = content.dir()});
    GameObject* look = engine.content().Instantiate("Look");
    ASSERT_NE(look, nullptr);
    // Looks up a child by name and dereferences the result unchecked, so the name must be one
    // written in the prefab above.
    const auto part = [look](const char* name) {
        return look->transform().Find(name)->gameObject().GetComponent<MeshRenderer>();
    };
    EXPECT_EQ(part("Head")->DrawColor(), glm::vec4(1, 0.5f, 0, 1));
    // The change is made on the live renderer after loading. Head must follow it at once, so its
    // colour is looked up on each call and not copied when the prefab is built.
    part("Body")->material.color = {0.1f, 0.1f, 0.1f, 1};  // a new skin put on
    EXPECT_EQ(part("Head")->DrawColor(), glm::vec4(0.1f, 0.1f, 0.1f, 1));
    const DrawInstance floor = RenderList::InstanceOf(*part("Floor"));
    EXPECT_EQ(floor.pattern, SurfacePattern::Wood);
    EXPECT_FLOAT_EQ(floor.patternScale, 1.5f);
    // The material gives three components for this colour; the missing alpha becomes 1.
    EXPECT_EQ(floor.color2, glm::vec4(0.5f, 0.3f, 0.2f, 1));
    const DrawInstance odd = RenderList::InstanceOf(*part("Odd"));
    EXPECT_EQ(odd.pattern, SurfacePattern::None) << "an unknown pattern draws plain";
    // A scale of -2 is not kept: it falls back to 1.
    EXPECT_FLOAT_EQ(odd.patternScale, 1.0f);
    // Two parts naming each other: each ends the walk at the other, and nothing hangs.
    EXPECT_EQ(part("LoopA")->DrawColor(), glm::vec4(0, 1, 0, 1));
}

}  // namespace
}  // namespace vm
