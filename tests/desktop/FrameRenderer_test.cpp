// The renderer in a real (hidden) window: each shape is drawn in its colour where the camera sees
// it, the capsule keeps round ends at any height, and the UI is drawn over the 3D view.
#include "app/desktop/FrameRenderer.h"

#include "app/desktop/DesktopWindow.h"
#include "app/desktop/OffscreenTarget.h"
#include "app/desktop/ScreenImage.h"
#include "platform/core/Camera.h"
#include "tests/platform/ui/UIScene.h"

#include <gtest/gtest.h>

#ifndef VELMORA_SOURCE_DIR
#define VELMORA_SOURCE_DIR "."
#endif

namespace vm {
namespace {

constexpr int kW = 320, kH = 180;

class FrameRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<DesktopWindow>(
            WindowDef{.width = kW, .height = kH, .hidden = true, .vsync = false});
        ASSERT_TRUE(window->ok()) << window->error()
                                  << " (the desktop tests run under a display, e.g. xvfb-run)";
        renderer = std::make_unique<FrameRenderer>(log, VELMORA_SOURCE_DIR "/content");
        target = std::make_unique<OffscreenTarget>(kW, kH);
        ASSERT_TRUE(target->ok());
        test::SetScreen(engine, kW, kH);
        GameObject& cam = engine.CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.AddComponent<Camera>()->fieldOfView = 40;
        cam.transform().localPosition = {0, 0, -10};
    }
    void TearDown() override {
        target.reset();
        renderer.reset();
        window.reset();
    }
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
    ScreenImage Draw() {
        target->Bind();
        renderer->Render(engine, kW, kH, 1.0f);
        ScreenImage img = ScreenImage::Capture(kW, kH);
        OffscreenTarget::Unbind();
        return img;
    }
    /// The pixel where world point `p` lands (rows from the top).
    static glm::ivec2 PixelOf(const CameraView& v, glm::vec3 p) {
        const glm::vec4 c = v.viewProjection() * glm::vec4(p, 1);
        const glm::vec2 ndc = glm::vec2(c) / c.w;
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kW), static_cast<int>((0.5f - ndc.y * 0.5f) * kH)};
    }
    /// Which of red, green, blue is clearly strongest at the pixel; 'n' for none (the sky is bluish
    /// but pale, so its channels are close together).
    static char Dominant(const ScreenImage& img, glm::ivec2 at) {
        const std::uint8_t* p = img.at(at.x, at.y);
        const int r = p[0], g = p[1], b = p[2];
        if (r > g + 60 && r > b + 60) return 'r';
        if (g > r + 60 && g > b + 60) return 'g';
        if (b > r + 60 && b > g + 60) return 'b';
        return 'n';
    }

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
    EXPECT_LE(renderer->gl().drawCalls(), 5);
}

TEST_F(FrameRendererTest, ACapsuleGrowsWithItsHeightAndKeepsItsWidth) {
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
    EXPECT_GT(p[0], 60) << "red from behind";
    EXPECT_GT(p[2], 60) << "blue of the glass";
}

TEST_F(FrameRendererTest, TheUiIsDrawnOverTheSceneAndAHiddenCameraLeavesOnlyTheUi) {
    Add("ball", MeshShape::Sphere, {0, 0, 0}, {0.1f, 0.9f, 0.1f, 1}, {3, 3, 3});
    GameObject& canvas = test::MakeCanvas(engine);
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

}  // namespace
}  // namespace vm
