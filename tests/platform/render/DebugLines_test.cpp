// Developer lines: what the host sees when it draws a frame, how long each line lasts, the boxes a
// renderer draws for them, and lines that are refused.
#include "platform/render/DebugLines.h"

#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_access.hpp>

#include <limits>
#include <vector>

namespace vm {
namespace {

constexpr float kFrame = 0.1f;

// Stands in for a program that draws once per frame. The engine must be declared before the lines,
// which are looked up from it. The callback captures this, so a Host has to stay where it was
// built.
struct Host {
    Engine engine;
    DebugLines& lines = DebugLines::Of(engine);
    std::vector<std::size_t> drawn;  // lines the host saw, per frame
    Host() {
        engine.AddSystem(FramePhase::EndOfFrame, SystemOrder::kHost, "test host",
                         [this](Engine&) { drawn.push_back(lines.lines().size()); });
    }
};

TEST(DebugLines, TheHostDrawsEachLineForItsFrameOrItsSeconds) {
    Host h;
    h.lines.DrawLine({0, 0, 0}, {1, 0, 0}, {1, 0, 0, 1});
    h.lines.DrawLine({0, 0, 0}, {0, 1, 0}, {0, 1, 0, 1}, 0.25f);
    for (int i = 0; i < 4; ++i) h.engine.Step(kFrame);
    // The line without a duration shows in the first frame only. The 0.25 s line shows in three
    // frames of 0.1 s and is gone by the fourth.
    EXPECT_EQ(h.drawn, (std::vector<std::size_t>{2, 1, 1, 0}));
    EXPECT_TRUE(h.lines.lines().empty()) << "nothing is kept once drawn and expired";
}

TEST(DebugLines, LinesThatAreNotNumbersAndLinesBeyondTheCapAreRefused) {
    Host h;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    h.lines.DrawLine({nan, 0, 0}, {1, 0, 0}, {1, 0, 0, 1});
    // A duration that is not finite is refused as well, even though both end points are good.
    h.lines.DrawLine({0, 0, 0}, {1, 0, 0}, {1, 0, 0, 1}, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(h.lines.lines().empty());
    EXPECT_TRUE(h.engine.log().Contains("not a number"));
    // No frame is stepped here, so nothing expires, and the list started empty. The count must
    // therefore stop exactly at the cap.
    for (std::size_t i = 0; i < DebugLines::kMaxLines + 5; ++i)
        h.lines.DrawLine({0, 0, 0}, {1, 0, 0}, {1, 0, 0, 1}, 100);
    EXPECT_EQ(h.lines.lines().size(), DebugLines::kMaxLines);
    EXPECT_TRUE(h.engine.log().Contains("more are dropped"));
}

TEST(DebugLines, EachLineIsDrawnAsAThinBoxFromEndToEnd) {
    Host h;
    // The direction is opposite to the box's own z axis, a special case when a rotation is built
    // from two directions.
    h.lines.DrawLine({1, 2, 3}, {1, 2, -1}, {1, 0, 0, 1});  // pointing back along z
    h.lines.DrawLine({0, 0, 0}, {0, 3, 4}, {0, 0, 1, 1});
    h.lines.DrawLine({5, 5, 5}, {5, 5, 5}, {0, 0, 1, 1});  // no length: nothing to draw
    std::vector<DrawInstance> out;
    h.lines.AppendInstances(out, 0.02f);
    // The line without length has no direction to turn a box to, so it is skipped rather than
    // added as a degenerate matrix.
    ASSERT_EQ(out.size(), 2u);
    // No scene object stands behind a debug line.
    for (const DrawInstance& box : out) EXPECT_EQ(box.transform, nullptr);
    // The box is a unit cube with the line along its local z, so z = 0.5 maps to the line's end
    // and -0.5 to its start.
    const auto end = [](const DrawInstance& box, float z) {
        return glm::vec3(box.model * glm::vec4(0, 0, z, 1));
    };
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(end(out[0], 0.5f)[axis], glm::vec3(1, 2, -1)[axis], 1e-4);
        EXPECT_NEAR(end(out[0], -0.5f)[axis], glm::vec3(1, 2, 3)[axis], 1e-4);
        EXPECT_NEAR(end(out[1], 0.5f)[axis], glm::vec3(0, 3, 4)[axis], 1e-4);
    }
    // The first column is the box's local x axis after scaling, so its length is the thickness
    // asked for. This is checked on the slanted line, 5 long, where a stretch on the wrong axis
    // would show.
    EXPECT_NEAR(glm::length(glm::vec3(glm::column(out[1].model, 0))), 0.02f, 1e-5);
    EXPECT_EQ(out[0].color, glm::vec4(1, 0, 0, 1));
}

}  // namespace
}  // namespace vm
