// Reading the 3D view out of a scene: the shapes' meshes and their levels of detail, each renderer's
// matrix and bounds, what the view may see, and which camera it follows when the game switches them.
#include "platform/render/RenderList.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshGeometry.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace vm {
namespace {

TEST(MeshGeometry, EveryShapeFillsItsUnitBoxWithOutwardFacesAtEveryDetail) {
    // The numbers 0 to 4 are cast to MeshShape, so a shape added with a later value goes untested
    // until this bound is raised.
    for (int s = 0; s < 5; ++s) {
        const auto shape = static_cast<MeshShape>(s);
        // Holds the index count of the level before. It is read only from level 1 on, because
        // level 0 has nothing finer to be compared with.
        std::size_t finer = 0;
        for (int level = 0; level < kRoundDetails; ++level) {
            SCOPED_TRACE(std::string(MeshShapeName(shape)) + " at detail " + std::to_string(level));
            const MeshData m = BuildShapeMesh(shape, level);
            ASSERT_FALSE(m.indices.empty());
            ASSERT_EQ(m.indices.size() % 3, 0u);
            // The box starts inside out, with lo huge and hi hugely negative, so the first vertex
            // sets both corners whatever its position.
            glm::vec3 lo(1e9f), hi(-1e9f);
            for (const MeshVertex& v : m.vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
                EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            }
            EXPECT_NEAR(lo.x, -0.5f, 1e-4f);
            EXPECT_NEAR(hi.x, 0.5f, 1e-4f);
            // A plane is flat at y 0, so both its limits are 0. The other shapes reach from -0.5
            // to 0.5, which lets a renderer's size be applied as a plain scale.
            EXPECT_NEAR(hi.y, shape == MeshShape::Plane ? 0.0f : 0.5f, 1e-4f);
            EXPECT_NEAR(lo.y, shape == MeshShape::Plane ? 0.0f : -0.5f, 1e-4f);
            // Each triangle's right-hand normal points the way its vertices' normals do.
            for (std::size_t i = 0; i < m.indices.size(); i += 3) {
                const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                                 &c = m.vertices[m.indices[i + 2]];
                const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
                // An empty triangle's cross product is about zero, and so is its dot product with
                // the normals. The strict test below would fail on it though it draws nothing.
                if (glm::length(n) < 1e-7f) continue;  // a pole's or the capsule band's empty triangle
                EXPECT_GT(glm::dot(n, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
            }
            // The capsule marks its halves so they can part without stretching the ends.
            if (shape == MeshShape::Capsule) {
                for (const MeshVertex& v : m.vertices) {
                    // Vertices on the middle ring are left out: at y 0 the position doesn't tell
                    // which half a vertex belongs to.
                    if (std::abs(v.position.y) > 1e-4f) {
                        EXPECT_EQ(v.half, v.position.y > 0 ? 1.0f : -1.0f);
                    }
                }
            }
            const bool round =
                shape == MeshShape::Sphere || shape == MeshShape::Capsule || shape == MeshShape::Cylinder;
            if (level > 0) {
                if (round) {
                    EXPECT_LT(m.indices.size(), finer) << "a coarser level has fewer triangles";
                } else {
                    EXPECT_EQ(m.indices.size(), finer) << "flat shapes have one level";
                }
            }
            finer = m.indices.size();
        }
    }
}

TEST(MeshGeometry, RoundDetailIsTheCoarsestWhoseOutlineStaysWithinTolerance) {
    // How far the middle of a chord lies inside the true circle, in the unit of the radius. With 8
    // segments and a radius of 100 pixels, for example, it is 100 * (1 - cos(22.5°)), about 7.6
    // pixels.
    const auto sag = [](int level, float radius) {
        return radius * (1.0f - std::cos(glm::pi<float>() / static_cast<float>(kRoundSegments[level])));
    };
    struct Case {
        const char* what;
        float pixelRadius;
        int level;
    };
    // The ends of the range and the values that aren't ordinary numbers. Infinity is what
    // PixelRadius returns for something reaching the camera. NaN compares false with everything,
    // so a careless comparison could send it to the coarsest mesh; the finest is required.
    const Case cases[] = {
        {"nothing on screen", 0, kRoundDetails - 1},
        {"a dot", 1, kRoundDetails - 1},
        {"filling the screen", 2000, 0},
        {"reaching the camera", std::numeric_limits<float>::infinity(), 0},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RoundDetailFor(c.pixelRadius), c.level);
    }
    int previous = kRoundDetails - 1;
    // The step of 0.25 is exact in binary, so the radii run from 0 to 399.75 without rounding
    // drift.
    for (float r = 0; r < 400; r += 0.25f) {
        SCOPED_TRACE(r);
        const int level = RoundDetailFor(r);
        EXPECT_LE(level, previous) << "a larger outline never gets a coarser mesh";
        previous = level;
        // Level 0 is exempt: nothing finer exists, so it has to serve even when its outline is off
        // by more than the tolerance.
        if (level > 0) {
            EXPECT_LE(sag(level, r), kOutlineTolerancePixels);
        }
        // The next coarser level must miss the tolerance. Together with the check above this pins
        // the choice to a single level, where the first check alone would also accept a mesh that
        // is finer than needed.
        if (level + 1 < kRoundDetails) {
            EXPECT_GT(sag(level + 1, r), kOutlineTolerancePixels);
        }
    }
}

TEST(RenderList, TheBoundingRadiusHoldsEveryVertexDrawn) {
    Engine engine;
    GameObject& o = engine.CreateObject("Thing");
    // Position, uneven scale, rotation and the renderer's offset are all in play, so a radius or
    // centre that ignores one of them shows up as a vertex outside the bound.
    o.transform().localPosition = {3, -2, 7};
    o.transform().localScale = {1, 2.5f, 0.5f};
    o.transform().SetLocalEulerAngles({20, 45, -30});
    auto* r = o.AddComponent<MeshRenderer>();
    r->offset = {0.5f, 1, 0};
    struct Case {
        MeshShape shape;
        glm::vec3 size;
    };
    const Case cases[] = {{MeshShape::Box, {1, 2, 3}},
                          {MeshShape::Sphere, {2, 1, 1}},
                          {MeshShape::Capsule, {1, 6, 1}},  // long: the halves part far
                          {MeshShape::Cylinder, {2, 3, 1}},
                          {MeshShape::Plane, {4, 1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(MeshShapeName(c.shape));
        r->shape = c.shape;
        r->size = c.size;
        const DrawInstance d = RenderList::InstanceOf(*r);
        const float bound = d.BoundingRadius();
        float farthest = 0;
        // The shift between the capsule's halves is made in mesh space, before the model matrix,
        // so it is scaled and rotated with the rest. The bound has to count it too, or the ends of
        // a long capsule would stick out.
        for (const MeshVertex& v : BuildShapeMesh(c.shape).vertices) {
            // Where the vertex shader puts it.
            const glm::vec3 p = v.position + glm::vec3(0, v.half * d.capsuleStretch, 0);
            farthest = std::max(farthest, glm::distance(glm::vec3(d.model * glm::vec4(p, 1)), d.centre()));
        }
        EXPECT_LE(farthest, bound + 1e-4f);
        // Without this lower limit an enormous radius would pass, and such a bound would keep
        // objects in the draw list that are well out of view.
        EXPECT_GT(farthest, bound * 0.5f) << "not uselessly large";
    }
}

TEST(RenderList, TheViewTellsWhatMayShowAndHowLargeOnScreen) {
    Engine engine;
    GameObject& cam = engine.CreateObject("Main Camera");
    auto* camera = cam.AddComponent<Camera>();
    camera->fieldOfView = 90;  // one world unit at depth 1 spans half the viewport's height
    camera->farClipPlane = 100;
    const CameraView v = RenderList::ViewOf(*camera, 1280, 720);
    struct Case {
        const char* what;
        glm::vec3 centre;
        float radius;
        bool seen;
    };
    // The camera stands at the origin looking along +z. At depth 10 the view is 10 high and 10 *
    // 1280 / 720 = 17.8 wide to each side. A centre at x -18.5 is therefore outside, but its
    // radius of 1.5 reaches in. The sphere half a unit behind the camera reaches half a unit in
    // front of it.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, 1, true},
        {"behind", {0, 0, -10}, 1, false},
        {"around the camera", {0, 0, -0.5f}, 1, true},
        {"far to the left", {-100, 0, 10}, 1, false},
        {"its edge reaching in from the left", {-18.5f, 0, 10}, 1.5f, true},
        {"above", {0, 30, 10}, 1, false},
        {"beyond the far plane", {0, 0, 150}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(v.MaySee(c.centre, c.radius), c.seen);
    }
    // At depth 1 one unit covers 360 pixels, half the viewport's height. The sphere's nearest
    // point is at depth 10 - 1 = 9, which gives 360 / 9 = 40 pixels. Taking the nearest point
    // keeps the estimate from being too small.
    EXPECT_NEAR(v.PixelRadius({0, 0, 10}, 1, 1, 720), 360.0f / 9.0f, 1e-3f) << "at its nearest, depth 9";
    EXPECT_NEAR(v.PixelRadius({0, 0, 10}, 1, 1, 360), 20.0f, 1e-3f) << "a smaller viewport";
    // The nearest depth is 0.5 - 1 = -0.5, where dividing would give a negative size. The result
    // is infinity instead, for which RoundDetailFor picks the finest mesh.
    EXPECT_TRUE(std::isinf(v.PixelRadius({0, 0, 0.5f}, 1, 1, 720))) << "reaching the camera";
    camera->orthographic = true;
    camera->orthographicSize = 5;
    // The orthographic size is half the height, so 250 pixels cover 5 units: 50 pixels a unit at
    // whatever depth. Half the width is 5 * 1000 / 500 = 10 units.
    const CameraView o = RenderList::ViewOf(*camera, 1000, 500);
    EXPECT_NEAR(o.PixelRadius({0, 0, 10}, 1, 1, 500), 50.0f, 1e-3f);
    EXPECT_NEAR(o.PixelRadius({0, 0, 90}, 1, 1, 500), 50.0f, 1e-3f) << "the same at any depth";
    EXPECT_FALSE(o.MaySee({12, 0, 10}, 1)) << "beyond the box's half width of 10";
    // The centre is outside the box, but the sphere's near side is at 10.5 - 1 = 9.5. In the case
    // above it is at 11, past the edge.
    EXPECT_TRUE(o.MaySee({10.5f, 0, 10}, 1));
}

TEST(RenderList, InstancesPlaceTheUnitMeshWhereTheRendererSays) {
    Engine engine;
    GameObject& o = engine.CreateObject("Thing");
    o.transform().localPosition = {10, 0, 0};
    o.transform().localScale = {2, 2, 2};
    auto* r = o.AddComponent<MeshRenderer>();
    struct Case {
        MeshShape shape;
        glm::vec3 size;
        glm::vec3 extent;  // the unit mesh's x, y, z half-axes in world units
        float stretch;
    };
    // Extents are the size times the object's scale of 2, so the box's z is 3 * 2 = 6. Round
    // shapes take one diameter for x and z, which keeps them circular. The capsule of height 3 and
    // diameter 1 has (3 - 1) / 2 = 1 to add at each end; one shorter than wide must not get a
    // negative stretch. A plane ignores its y size of 9.
    const Case cases[] = {
        {MeshShape::Box, {1, 2, 3}, {2, 4, 6}, 0},
        {MeshShape::Cylinder, {1, 4, 2}, {2, 8, 2}, 0},    // diameter min(x, z)
        {MeshShape::Capsule, {1, 3, 1}, {2, 2, 2}, 1.0f},  // diameter 1, height 3: halves move 1 apart each
        {MeshShape::Capsule, {2, 1, 2}, {4, 4, 4}, 0.0f},  // shorter than wide: a sphere
        {MeshShape::Plane, {4, 9, 2}, {8, 2, 4}, 0},
    };
    // The offset is in the object's own space, so the scale doubles it: the centre ends at (10, 0,
    // 0) + 2 * (0, 1, 0) = (10, 2, 0).
    r->offset = {0, 1, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(MeshShapeName(c.shape));
        r->shape = c.shape;
        r->size = c.size;
        const DrawInstance d = RenderList::InstanceOf(*r);
        EXPECT_NEAR(d.capsuleStretch, c.stretch, 1e-5f);
        const glm::vec3 centre(d.model[3]);
        EXPECT_NEAR(glm::distance(centre, glm::vec3(10, 2, 0)), 0.0f, 1e-4f);
        // A matrix column's length is the world length of one mesh unit along that axis. Nothing
        // is rotated here, but the lengths would hold even if it were.
        EXPECT_NEAR(glm::length(glm::vec3(d.model[0])), c.extent.x, 1e-4f);
        EXPECT_NEAR(glm::length(glm::vec3(d.model[1])), c.extent.y, 1e-4f);
        EXPECT_NEAR(glm::length(glm::vec3(d.model[2])), c.extent.z, 1e-4f);
    }
    r->color = {1, 0, 0, 0.5f};
    EXPECT_TRUE(RenderList::InstanceOf(*r).transparent());
}

TEST(RenderList, GathersOnlyEnabledRenderersOnActiveObjects) {
    Engine engine;
    engine.CreateObject("Shown").AddComponent<MeshRenderer>();
    engine.CreateObject("Off").AddComponent<MeshRenderer>()->SetEnabled(false);
    engine.CreateObject("Hidden").AddComponent<MeshRenderer>()->gameObject().SetActive(false);
    GameObject& broken = engine.CreateObject("Broken");
    // This renderer is enabled and its object active, but the NaN scale spoils its matrix. Gather
    // has to leave it out, so only the first object remains.
    broken.transform().localScale = {NAN, 1, 1};
    broken.AddComponent<MeshRenderer>();
    std::vector<DrawInstance> out;
    RenderList::Gather(engine, out);
    EXPECT_EQ(out.size(), 1u);
}

TEST(RenderList, CameraLooksAlongItsForwardInALeftHandedWorld) {
    Engine engine;
    GameObject& cam = engine.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    auto* camera = cam.AddComponent<Camera>();
    cam.transform().localPosition = {0, 0, -10};
    const CameraView v = RenderList::ViewOf(*camera, 1280, 720);
    // Projects a world point to normalized device coordinates; the division by w is what makes
    // perspective points comparable.
    const auto ndc = [&](glm::vec3 p) {
        const glm::vec4 c = v.viewProjection() * glm::vec4(p, 1);
        return glm::vec3(c) / c.w;
    };
    EXPECT_NEAR(ndc({0, 0, 0}).x, 0.0f, 1e-5f);
    EXPECT_GT(ndc({1, 0, 0}).x, 0.0f) << "+x is to the right when looking along +z";
    EXPECT_GT(ndc({0, 1, 0}).y, 0.0f);
    EXPECT_LT(ndc({0, 0, 0}).z, ndc({0, 0, 10}).z) << "farther is deeper";
    camera->orthographic = true;
    camera->orthographicSize = 5;
    const CameraView o = RenderList::ViewOf(*camera, 1000, 500);
    // A point at the orthographic size above the view's axis must land exactly on the top edge, y
    // 1.
    const glm::vec4 top = o.viewProjection() * glm::vec4(0, 5, 0, 1);
    EXPECT_NEAR(top.y / top.w, 1.0f, 1e-5f);
}

TEST(CameraPicker, FollowsTheCameraTheGameSwitchesTo) {
    Engine engine;
    GameObject& main = engine.CreateObject("Main Camera");
    main.tag = "MainCamera";
    Camera* follow = main.AddComponent<Camera>();
    GameObject& close = engine.CreateObject("CloseUp");
    Camera* closeUp = close.AddComponent<Camera>();
    closeUp->SetEnabled(false);
    // One picker serves all the calls, because its answer may depend on which cameras were live
    // before.
    CameraPicker picker;
    EXPECT_EQ(picker.Pick(engine), follow);
    // Both cameras are live now and the first still has the MainCamera tag, so neither the tag nor
    // the order of creation may decide: the camera that just came on wins.
    closeUp->SetEnabled(true);  // the game cuts to the close-up; the follow camera stays live
    EXPECT_EQ(picker.Pick(engine), closeUp);
    // Nothing changed since the last call. The choice must hold, not last for a single frame and
    // fall back to the tagged camera.
    EXPECT_EQ(picker.Pick(engine), closeUp);
    // Here the object is switched off and the camera component stays enabled; that has to count as
    // not live as well.
    close.SetActive(false);  // and back
    EXPECT_EQ(picker.Pick(engine), follow);
    main.SetActive(false);
    EXPECT_EQ(picker.Pick(engine), nullptr);
}

}  // namespace
}  // namespace vm
