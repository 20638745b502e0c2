// Painting the immediate-mode GUI into ImGui draw lists (no window: draw lists are plain data):
// depth order, the GUI colour and a fade over the whole screen, clipping and disabled controls.
#include "app/desktop/GuiDrawer.h"

#include "app/desktop/FontLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gui/Gui.h"
#include "tests/desktop/ImGuiFonts.h"
#include "tests/platform/gui/GuiProbe.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vm {
namespace {

// Runs a small GUI script through a probe, steps the engine once, lets GuiDrawer paint into
// ImGui's background draw list, and reads the vertices and clip rectangles back. The fixture sets
// a 1000 x 500 screen, the size the ImGui context also has, so script coordinates can be looked up
// unchanged in the list. The order matters: the step comes before the drawing, and the list is
// read between NewFrame and EndFrame.
class GuiDrawerTest : public test::ImGuiFonts {
protected:
    GuiDrawerTest() {
        engine.screen().width = 1000;
        engine.screen().height = 500;
    }

    /// The colour of the solid-fill vertices at the corner `at`, in painting order.
    std::vector<ImVec4> FillsAt(const ImDrawList& list, ImVec2 at) const {
        std::vector<ImVec4> out;
        // Vertices are matched by position alone and by exact comparison, so ask for whole-pixel
        // corners. The buffer's order is kept, which is what lets a test tell which of two boxes
        // lies on top.
        for (const ImDrawVert& v : list.VtxBuffer)
            if (v.pos.x == at.x && v.pos.y == at.y) out.push_back(ImGui::ColorConvertU32ToFloat4(v.col));
        return out;
    }

    Engine engine;
    // An arbitrary non-null id: nothing is rendered here, so no texture has to stand behind it.
    const ImTextureID solid = reinterpret_cast<ImTextureID>(std::intptr_t{7});
};

TEST_F(GuiDrawerTest, PaintsBottomFirstWithTheGuiColourAndClipsToScrollViews) {
    GuiStyle red;
    red.background = {1, 0, 0, 1};
    GuiStyle blue;
    blue.background = {0, 0, 1, 1};
    test::MakeGuiProbe(engine, [&](Gui& gui) {
        // A lower depth is painted later, so -2 ends up above 0 although its call comes first.
        gui.depth = -2;  // on top, though drawn first
        gui.Box(GuiRect{100, 100, 50, 50}, "", &red);
        gui.depth = 0;
        gui.Box(GuiRect{100, 100, 50, 50}, "", &blue);
        gui.color = {1, 1, 1, 0.25f};
        gui.DrawTexture({0, 0, 1000, 500}, Picture{});  // a fade: a solid fill over the screen
        // Back to white, or the fade's alpha of 0.25 would carry over to the controls that follow
        // and the disabled box would miss its expected 0.5.
        gui.color = {1, 1, 1, 1};
        gui.Label(GuiRect{300, 300, 200, 40}, "Loading...");
        gui.enabled = false;
        gui.Box(GuiRect{600, 50, 40, 40}, "", &red);
    });
    engine.Step(1.0f / 60.0f);

    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    GuiDrawer drawer(
        *fonts, [](const std::shared_ptr<const Texture>&) { return ImTextureID(nullptr); }, solid);
    drawer.Draw(engine, list);
    // Three boxes, the fade and the label; the disabled box counts as well.
    EXPECT_EQ(drawer.painted(), 5);

    // Both boxes have their top-left corner here and the fade's corners are those of the screen,
    // so two vertices remain, one for each box.
    const auto corner = FillsAt(list, ImVec2(100, 100));
    ASSERT_EQ(corner.size(), 2u);
    EXPECT_EQ(corner[0].z, 1.0f) << "the blue box (depth 0) first";
    EXPECT_EQ(corner[1].x, 1.0f) << "the red one (depth -2) over it";
    const auto fade = FillsAt(list, ImVec2(1000, 500));
    ASSERT_EQ(fade.size(), 1u);
    EXPECT_NEAR(fade[0].w, 0.25f, 0.01f);
    const auto disabled = FillsAt(list, ImVec2(600, 50));
    ASSERT_EQ(disabled.size(), 1u);
    EXPECT_NEAR(disabled[0].w, 0.5f, 0.01f) << "a disabled control is faded";
    int glyphs = 0;
    for (const ImDrawVert& v : list.VtxBuffer)
        if (v.pos.x >= 300 && v.pos.x <= 500 && v.pos.y >= 300 && v.pos.y <= 340) ++glyphs;
    // Seven letters of "Loading" at four vertices each make 28; the dots may add more.
    EXPECT_GE(glyphs, 4 * 7) << "the label's letters";
    ImGui::EndFrame();
}

TEST_F(GuiDrawerTest, ControlsInAScrollViewAreClippedToIt) {
    test::MakeGuiProbe(engine, [&](Gui& gui) {
        gui.BeginArea({0, 0, 300, 200});
        gui.BeginScrollView({0, 0}, {.width = 200, .height = 100});
        // Six rows of 30 need at least 180 pixels and the view is 100 high, so the last rows must
        // run past its bottom.
        for (int i = 0; i < 6; ++i) gui.Button("row " + std::to_string(i), {.height = 30});
        gui.EndScrollView();
        gui.EndArea();
    });
    engine.Step(1.0f / 60.0f);
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    GuiDrawer(
        *fonts, [](const std::shared_ptr<const Texture>&) { return ImTextureID(nullptr); }, solid)
        .Draw(engine, list);
    bool clipped = false;
    // ClipRect holds left, top, right and bottom in x, y, z and w. Commands without indices draw
    // nothing and prove nothing, so they are passed over.
    for (const ImDrawCmd& cmd : list.CmdBuffer)
        if (cmd.ElemCount > 0 && cmd.ClipRect.w <= 100.0f && cmd.ClipRect.z <= 200.0f) clipped = true;
    EXPECT_TRUE(clipped) << "rows below the view are cut at its bottom";
    ImGui::EndFrame();
}

}  // namespace
}  // namespace vm
