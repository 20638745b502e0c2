// Lines drawn for the developer over the 3D view (a ray cast, a path): components add them during
// a frame, the desktop renderer draws them with that frame, and they drop out after it (or after
// the seconds they were given). A host that draws nothing (headless, tests) only sees them dropped.
#pragma once

#include "platform/render/RenderList.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <vector>

namespace vm {

class Engine;

struct DebugLine {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    glm::vec4 color{1.0f};
    float until = 0;  ///< game time it is drawn up to; a line added for no time lasts its frame
};

/// One per engine: `DebugLines::Of(engine)`. Lines are dropped at the end of each frame once their
/// time is up, after the host has drawn the frame.
class DebugLines {
public:
    static DebugLines& Of(Engine& engine);
    explicit DebugLines(Engine& engine);
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    /// More lines than this at once are refused (logged once): a caller drawing every frame
    /// with a long duration would otherwise grow the list without end.
    static constexpr std::size_t kMaxLines = 4096;

    /// A line for this frame, or for `seconds` of game time from now. Points that are not
    /// finite are refused with a log line.
    void DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color, float seconds = 0);
    const std::vector<DebugLine>& lines() const { return lines_; }

    /// The lines as thin boxes of `thickness` world units (no transform: what the frame adds),
    /// appended to `out`, so that any renderer of draw instances shows them.
    void AppendInstances(std::vector<DrawInstance>& out, float thickness = 0.01f) const;

private:
    void EndFrame();

    Engine& engine_;
    std::vector<DebugLine> lines_;
    bool warnedFull_ = false;
};

}  // namespace vm
