// The renderer in a real (hidden) window: each shape is drawn in its colour where the camera sees
// it, the capsule keeps round ends at any height, what cannot show is skipped and far round things
// take fewer triangles, and the UI (plain fills, pictures, ImGui's clipped drawing) goes on top.
#include "app/desktop/FrameRenderer.h"

#include "app/desktop/DesktopWindow.h"
#include "app/desktop/OffscreenTarget.h"
#include "app/desktop/ScreenImage.h"
#include "platform/core/Camera.h"
#include "platform/render/MeshGeometry.h"
#include "tests/platform/ui/UIScene.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <functional>
#include <memory>

#ifndef VELMORA_SOURCE_DIR
// When the build does not define the macro, the content folder is looked up relative to the
// working directory, so the tests must then run from the source root.
#define VELMORA_SOURCE_DIR "."
#endif

namespace vm {
namespace {

// The window, the offscreen target, the engine's screen and the projection in PixelOf all use this
// one size. Were any of them to differ, the probed pixels would no longer match what was drawn.
constexpr int kW = 320, kH = 180;

// Each test gets a fresh engine, window and renderer. It places objects with Add, draws one or
// more frames with Draw, and then probes single pixels or reads the renderer's counters for the
// latest frame.
class FrameRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<DesktopWindow>(
            WindowDef{.width = kW, .height = kH, .hidden = true, .vsync = false});
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs;
        // resetting pointers that are still null does nothing.
        ASSERT_TRUE(window->ok()) << window->error()
                                  << " (the desktop tests run under a display, e.g. xvfb-run)";
        renderer = std::make_unique<FrameRenderer>(log, VELMORA_SOURCE_DIR "/content");
        target = std::make_unique<OffscreenTarget>(kW, kH);
        ASSERT_TRUE(target->ok());
        test::SetScreen(engine, kW, kH);
        GameObject& cam = engine.CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.AddComponent<Camera>()->fieldOfView = 40;
        // Ten units back with a 40 degree field of view, the camera sees about 3.64 units up and
        // down and 6.47 to each side at z = 0, so one unit there is roughly 25 pixels. The
        // positions in the tests rely on this.
        cam.transform().localPosition = {0, 0, -10};
    }
    // The target and the renderer go before the window, because GL objects can be released only
    // while the window's context still exists.
    void TearDown() override {
        target.reset();
        renderer.reset();
        window.reset();
    }
    // The engine's object owns the returned component; the reference is for changing or hiding the
    // object between draws. The size goes to the renderer component and the transform's scale is
    // left alone.
    MeshRenderer& Add(const char* name, MeshShape shape, glm::vec3 at, glm::vec4 color,
                      glm::vec3 size = {1, 1, 1}) {
        GameObject& o = engine.CreateObject(name);
        o.transform().localPosition = at;
        auto* r = o.AddComponent<MeshRenderer>();
        r->shape = shape;
        r->color = color;
        r->size = size;
        return *r;
    }
    // The capture has to come after rendering and before Unbind, since it reads whichever target
    // is bound. The overlay, when given, issues ImGui drawing within the frame.
    ScreenImage Draw(const std::function<void()>& overlay = {}) {
        target->Bind();
        renderer->Render(engine, kW, kH, 1.0f, overlay);
        ScreenImage img = ScreenImage::Capture(kW, kH);
        OffscreenTarget::Unbind();
        return img;
    }
    /// The pixel where world point `p` lands (rows from the top).
    static glm::ivec2 PixelOf(const CameraView& v, glm::vec3 p) {
        // Dividing by w gives -1 to 1 on both axes, and y is flipped because image rows run
        // downwards. For {0, 1.5, 0}, ndc y is about 0.412, so the row is (0.5 - 0.206) * 180 =
        // 52.9, cut to 52, in column 160. The point must lie in front of the camera and inside the
        // view, as nothing is clamped here.
        const glm::vec4 c = v.viewProjection() * glm::vec4(p, 1);
        const glm::vec2 ndc = glm::vec2(c) / c.w;
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kW), static_cast<int>((0.5f - ndc.y * 0.5f) * kH)};
    }
    /// Which of red, green, blue is clearly strongest at the pixel; 'n' for none (the sky is bluish
    /// but pale, so its channels are close together).
    static char Dominant(const ScreenImage& img, glm::ivec2 at) {
        const std::uint8_t* p = img.at(at.x, at.y);
        const int r = p[0], g = p[1], b = p[2];
        // A lead of more than 60 over both other channels is asked for instead of an exact colour,
        // so shading may darken a shape without failing the test. At most one channel can lead
        // both others by that much.
        if (r > g + 60 && r > b + 60) return 'r';
        if (g > r + 60 && g > b + 60) return 'g';
        if (b > r + 60 && b > g + 60) return 'b';
        return 'n';
    }

    // Declared ahead of the renderer that is given it, so it is destroyed after the renderer.
    Log log;
    Engine engine;
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<FrameRenderer> renderer;
    std::unique_ptr<OffscreenTarget> target;
};

TEST_F(FrameRendererTest, EachShapeShowsInItsColourWhereTheCameraSeesIt) {
    struct Case {
        const char* what;
        MeshShape shape;
        glm::vec3 at;
        glm::vec4 color;
        char dominant;
    };
    const Case cases[] = {
        {"box", MeshShape::Box, {-4, 1.5f, 0}, {0.9f, 0.1f, 0.1f, 1}, 'r'},
        {"sphere", MeshShape::Sphere, {0, 1.5f, 0}, {0.1f, 0.9f, 0.1f, 1}, 'g'},
        {"cylinder", MeshShape::Cylinder, {4, 1.5f, 0}, {0.1f, 0.1f, 0.9f, 1}, 'b'},
        {"capsule", MeshShape::Capsule, {-4, -1.5f, 0}, {0.1f, 0.9f, 0.1f, 1}, 'g'},
    };
    for (const Case& c : cases) Add(c.what, c.shape, c.at, c.color);
    // A plane seen from above its front edge, below the others.
    MeshRenderer& floor = Add("plane", MeshShape::Plane, {3, -2.5f, 2}, {0.9f, 0.1f, 0.1f, 1}, {4, 1, 4});
    // Left flat, the plane would be seen at only about 12 degrees, from 2.5 units above and 12
    // away; the tilt turns its face towards the camera.
    floor.transform().SetLocalEulerAngles({-30, 0, 0});
    const ScreenImage img = Draw();
    const CameraView view = RenderList::ViewOf(*Camera::main(engine), kW, kH);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Dominant(img, PixelOf(view, c.at)), c.dominant);
    }
    EXPECT_EQ(Dominant(img, PixelOf(view, {3, -2.5f, 2})), 'r') << "plane";
    EXPECT_EQ(Dominant(img, PixelOf(view, {0, -1.5f, 0})), 'n') << "nothing there: the sky";
    EXPECT_EQ(renderer->instanceCount(), 5u);
    // Five different shapes allow one call each; extra calls per object would break this limit.
    EXPECT_LE(renderer->gl().drawCalls(), 5);
}

TEST_F(FrameRendererTest, ACapsuleGrowsWithItsHeightAndKeepsItsWidth) {
    // Height 4 spans y from -2 to 2, and width 1 reaches 0.5 to each side. The probes at 1.8 and
    // 2.3 therefore straddle the top, and the one at x = 0.8 lies just past the side.
    Add("tall", MeshShape::Capsule, {0, 0, 0}, {0.1f, 0.1f, 0.9f, 1}, {1, 4, 1});
    const ScreenImage img = Draw();
    const CameraView view = RenderList::ViewOf(*Camera::main(engine), kW, kH);
    EXPECT_EQ(Dominant(img, PixelOf(view, {0, 1.8f, 0})), 'b') << "the top end reaches up to 2";
    EXPECT_EQ(Dominant(img, PixelOf(view, {0, -1.8f, 0})), 'b');
    EXPECT_EQ(Dominant(img, PixelOf(view, {0, 2.3f, 0})), 'n');
    EXPECT_EQ(Dominant(img, PixelOf(view, {0.8f, 0, 0})), 'n') << "still 1 wide";
}

TEST_F(FrameRendererTest, TransparentThingsLetWhatIsBehindShowThrough) {
    Add("behind", MeshShape::Box, {0, 0, 3}, {0.9f, 0.1f, 0.1f, 1}, {3, 3, 1});
    Add("glass", MeshShape::Box, {0, 0, 0}, {0.1f, 0.1f, 0.9f, 0.5f}, {1, 1, 1});
    const ScreenImage img = Draw();
    const CameraView view = RenderList::ViewOf(*Camera::main(engine), kW, kH);
    const std::uint8_t* p = img.at(PixelOf(view, {0, 0, 0}).x, PixelOf(view, {0, 0, 0}).y);
    // The glass has only 0.1 red of its own, about 26 of 255, so more than 60 must come from the
    // box behind it. The blue check works the other way round, as that box has just 0.1 blue.
    EXPECT_GT(p[0], 60) << "red from behind";
    EXPECT_GT(p[2], 60) << "blue of the glass";
}

TEST_F(FrameRendererTest, TheUiIsDrawnOverTheSceneAndAHiddenCameraLeavesOnlyTheUi) {
    Add("ball", MeshShape::Sphere, {0, 0, 0}, {0.1f, 0.9f, 0.1f, 1}, {3, 3, 3});
    GameObject& canvas = test::MakeCanvas(engine);
    // The panel covers rows 70 to 110 while the ball reaches from about row 53 to 127, so row 60
    // shows the ball just above the panel.
    test::MakeImage(canvas, "Panel", test::Box(140, 70, 40, 40)).GetComponent<Image>()->color = {0.9f, 0.1f,
                                                                                                 0.1f, 1};
    ScreenImage img = Draw();
    EXPECT_EQ(Dominant(img, {160, 90}), 'r') << "the image covers the ball's middle";
    EXPECT_EQ(Dominant(img, {160, 60}), 'g');
    Camera::main(engine)->gameObject().SetActive(false);
    img = Draw();
    EXPECT_EQ(Dominant(img, {160, 90}), 'r');
    EXPECT_EQ(Dominant(img, {160, 60}), 'n');
}

TEST_F(FrameRendererTest, WhatCannotShowIsSkippedAndFarRoundThingsTakeFewerTriangles) {
    const auto sphereTriangles = [](int level) {
        // Three indices make one triangle. Level 0 is the finest mesh.
        return static_cast<std::int64_t>(BuildShapeMesh(MeshShape::Sphere, level).indices.size() / 3);
    };
    MeshRenderer& close = Add("close", MeshShape::Sphere, {-2, 0, 0}, {0.1f, 0.9f, 0.1f, 1}, {3, 3, 3});
    // At 70 units from the camera this sphere is only about 3.5 pixels across, against some 74 for
    // the close one, and it stands clear of it to the right.
    MeshRenderer& far = Add("far", MeshShape::Sphere, {6, 0, 60}, {0.1f, 0.9f, 0.1f, 1});
    Add("behind", MeshShape::Box, {0, 0, -20}, {0.9f, 0.1f, 0.1f, 1}, {2, 2, 1});
    const ScreenImage img = Draw();
    const CameraView view = RenderList::ViewOf(*Camera::main(engine), kW, kH);
    EXPECT_EQ(renderer->gl().drawnInstances(), 2) << "the box behind the camera is not sent";
    EXPECT_EQ(Dominant(img, PixelOf(view, {6, 0, 60})), 'g') << "a coarse sphere still shows";
    EXPECT_EQ(Dominant(img, PixelOf(view, {-2, 0, 0})), 'g');
    far.gameObject().SetActive(false);
    Draw();
    // With the far sphere hidden and the box skipped, the frame's whole triangle count must be
    // that of one sphere.
    EXPECT_EQ(renderer->gl().triangles(), sphereTriangles(0)) << "large on screen: the finest mesh";
    far.gameObject().SetActive(true);
    close.gameObject().SetActive(false);
    Draw();
    EXPECT_LT(renderer->gl().triangles(), sphereTriangles(0));
}

TEST_F(FrameRendererTest, APictureShowsItsPixelsTheRightWayUp) {
    auto texture = std::make_shared<Texture>();
    texture->width = 1;
    texture->height = 2;
    // Four bytes per texel, top row first. Probing at the middle of each texel keeps the result
    // free of any mixing between the two colours.
    texture->pixels = {230, 20, 20, 255, 20, 20, 230, 255};  // red above blue
    GameObject& canvas = test::MakeCanvas(engine);
    GameObject& picture = test::MakeImage(canvas, "Picture", test::Box(100, 40, 100, 100));
    picture.GetComponent<Image>()->sprite = Picture::FromTexture(texture);
    const ScreenImage img = Draw();
    // Rows 40..140 from the top: a quarter and three quarters down are each texel's middle.
    EXPECT_EQ(Dominant(img, {150, 65}), 'r');
    EXPECT_EQ(Dominant(img, {150, 115}), 'b');
}

TEST_F(FrameRendererTest, ImGuiDrawingKeepsToItsClipAndLeavesNoClipForTheNextFrame) {
    MeshRenderer& ball = Add("ball", MeshShape::Sphere, {0, 0, 0}, {0.1f, 0.9f, 0.1f, 1}, {6, 6, 6});
    ScreenImage img = Draw([] {
        ImDrawList& list = *ImGui::GetForegroundDrawList();
        // GL counts scissor rows from the bottom. If the clip were passed on unflipped, it would
        // cover rows 140 to 170 from the top, and the probe at row 165 would turn red.
        list.PushClipRect(ImVec2(20, 10), ImVec2(60, 40));
        list.AddRectFilled(ImVec2(0, 0), ImVec2(kW, kH), IM_COL32(230, 20, 20, 255));
        list.PopClipRect();
    });
    EXPECT_EQ(Dominant(img, {30, 20}), 'r') << "inside the clip (rows from the top)";
    EXPECT_EQ(Dominant(img, {30, 165}), 'n') << "the same column at the bottom: the sky";
    EXPECT_EQ(Dominant(img, {160, 90}), 'g') << "the ball, outside the clip";
    // A scissor left on would also limit the clear, and the ball from the previous frame would
    // stay at the centre.
    ball.gameObject().SetActive(false);
    img = Draw();
    EXPECT_EQ(Dominant(img, {160, 90}), 'n') << "the next frame's clear reaches the whole screen";
}

// A screen-wide tint is mixed into what lies beneath it rather than blended over it: the frame must
// look as it would with the tint drawn as a quad (one that leaves a pixel's rim, which is drawn so).
TEST_F(FrameRendererTest, AScreenWideTintLooksAsIfDrawnOverWhatLiesBeneath) {
    Add("ball", MeshShape::Sphere, {0, 0, 0}, {0.1f, 0.9f, 0.1f, 1}, {3, 3, 3});
    Add("glass", MeshShape::Box, {-2.5f, 0, -1}, {0.1f, 0.1f, 0.9f, 0.5f}, {1.5f, 1.5f, 1});
    GameObject& canvas = test::MakeCanvas(engine);
    test::MakeImage(canvas, "Below", test::Box(20, 20, 60, 40)).GetComponent<Image>()->color = {0.9f, 0.6f,
                                                                                                0.1f, 0.7f};
    struct Case {
        const char* name;
        // Order matters: a channel of 200 under the 0.3 dimmer and then the 0.25 veil at 0.9
        // becomes 140, then about 162; the other way round it would be about 145.
        std::vector<glm::vec4> tints;  // bottom first
    };
    const Case cases[] = {
        {"a black dimmer", {{0, 0, 0, 0.4f}}},
        {"a coloured veil", {{0.2f, 0.3f, 0.9f, 0.55f}}},
        {"a dimmer under a veil", {{0, 0, 0, 0.3f}, {0.9f, 0.9f, 0.8f, 0.25f}}},
        {"an opaque cover", {{0.8f, 0.2f, 0.2f, 1.0f}}},
    };
    // Sky, ball, glass over sky, the panel beneath, the panel above.
    const glm::ivec2 probes[] = {{160, 10}, {160, 90}, {60, 90}, {50, 140}, {270, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Image*> tints;
        for (const glm::vec4& colour : c.tints) {
            Image* tint = test::MakeImage(canvas, "Tint", test::Box(0, 0, kW, kH)).GetComponent<Image>();
            tint->color = colour;
            tints.push_back(tint);
        }
        // Created after the tints so that it lies over them; it must come out untinted in both
        // frames.
        GameObject& above = test::MakeImage(canvas, "Above", test::Box(240, 120, 60, 40));
        above.GetComponent<Image>()->color = {0.9f, 0.1f, 0.1f, 1};
        const ScreenImage mixed = Draw();
        for (Image* tint : tints) {
            RectTransform* rt = tint->rectTransform();
            // Centred and two pixels smaller each way, the tint leaves a one-pixel rim and no
            // longer counts as screen-wide. The probes all keep away from that rim.
            rt->anchoredPosition = {kW / 2.0f, kH / 2.0f};
            rt->sizeDelta = {kW - 2.0f, kH - 2.0f};
        }
        const ScreenImage blended = Draw();
        for (const glm::ivec2 at : probes)
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(mixed.at(at.x, at.y)[channel], blended.at(at.x, at.y)[channel], 2)
                    << "at " << at.x << ", " << at.y << " channel " << channel;
        // The objects stay in the canvas, so they are hidden to give the next case the same scene
        // to start from.
        for (Image* tint : tints) tint->gameObject().SetActive(false);
        above.SetActive(false);
    }
}

}  // namespace
}  // namespace vm
