// How the 2D layer's triangles are split for drawing (no window needed: draw lists are plain data).
#include "app/desktop/GlRenderer.h"

#include "tests/desktop/ImGuiFonts.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using GlRendererUi = test::ImGuiFonts;

TEST_F(GlRendererUi, OpaqueFlatFillsAreDrawnUnblendedAndInvisibleOnesNotAtAll) {
    const auto solid = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(7));
    const auto picture = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(8));
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    // Written as primitives: ImGui's own calls leave out what has no alpha by themselves.
    const auto rect = [&list](ImU32 col) {
        list.PrimReserve(6, 4);
        list.PrimRect({0, 0}, {10, 10}, col);
    };
    list.PushTextureID(solid);
    rect(IM_COL32(255, 0, 0, 255));      // opaque
    rect(IM_COL32(0, 255, 0, 255));      // opaque: joins the run
    rect(IM_COL32(0, 0, 255, 0));        // changes no pixel
    rect(IM_COL32(0, 0, 0, 100));        // blended
    rect(IM_COL32(255, 255, 255, 255));  // opaque again, over it
    list.PopTextureID();
    list.PushTextureID(picture);
    rect(IM_COL32(255, 255, 255, 255));  // a picture: alpha unknown
    list.PopTextureID();

    std::vector<ImDrawIdx> indices;
    const auto runs = GlRenderer::SplitUiRuns(list, solid, indices);
    ImGui::EndFrame();

    struct Want {
        std::size_t count;
        bool opaque;
        bool solid;
    };
    const Want want[] = {{12, true, true}, {6, false, true}, {6, true, true}, {6, false, false}};
    ASSERT_EQ(runs.size(), std::size(want));
    std::size_t next = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].count, want[i].count);
        EXPECT_EQ(runs[i].opaque, want[i].opaque);
        EXPECT_EQ(list.CmdBuffer[runs[i].command].TextureId == solid, want[i].solid);
        EXPECT_EQ(runs[i].first, next) << "in the list's order";
        next += runs[i].count;
    }
    EXPECT_EQ(indices.size(), next);
    // The blended run is the fourth rectangle's triangles, the invisible third left out.
    EXPECT_EQ(indices[runs[1].first], list.IdxBuffer[18]);
}

}  // namespace
}  // namespace vm
