/*
 * Keeps a bounded list of timed lines and turns them into stretched boxes on request. DrawLine
 * stamps each line with an expiry, AppendInstances reads the list unchanged, and EndFrame,
 * registered by the constructor, erases expired lines. Read the list before EndFrame, or lines
 * lasting one frame are already gone.
 */
#include "platform/render/DebugLines.h"

#include "platform/core/Engine.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

DebugLines& DebugLines::Of(Engine& engine) { return engine.Service<DebugLines>(); }

DebugLines::DebugLines(Engine& engine) : engine_(engine) {
    // After the host has drawn the frame the lines were made in.
    engine.AddSystem(FramePhase::EndOfFrame, SystemOrder::kHost + 100, "debug lines",
                     [this](Engine&) { EndFrame(); });
}

void DebugLines::DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color, float seconds) {
    // A NaN or infinite expiry would never be <= now, so the line would stay forever.
    if (!Finite(from) || !Finite(to) || !std::isfinite(seconds)) {
        engine_.log().Warning("DebugLines: a line with a point or time that is not a number, not drawn");
        return;
    }
    if (lines_.size() >= kMaxLines) {
        if (!warnedFull_)
            engine_.log().Warning("DebugLines: " + std::to_string(kMaxLines) +
                                  " lines are drawn already; more are dropped until some expire");
        warnedFull_ = true;
        return;
    }
    // Negative durations count as 0. At time 10, 0 seconds gives until 10, which EndFrame drops in
    // the same frame; 0.5 gives 10.5.
    lines_.push_back({from, to, color, engine_.time().time + std::max(seconds, 0.0f)});
}

void DebugLines::EndFrame() {
    const float now = engine_.time().time;
    std::erase_if(lines_, [now](const DebugLine& l) { return l.until <= now; });
    if (lines_.size() < kMaxLines) warnedFull_ = false;
}

void DebugLines::AppendInstances(std::vector<DrawInstance>& out, float thickness) const {
    for (const DebugLine& l : lines_) {
        const glm::vec3 d = l.to - l.from;
        const float length = glm::length(d);
        // Avoids dividing by a zero length below.
        if (length < 1e-5f) continue;
        // The unit box's z turned onto the line, stretched to its length.
        const glm::quat turn(glm::vec3(0, 0, 1), d / length);
        DrawInstance box;
        box.shape = MeshShape::Box;
        box.color = l.color;
        // Applied right to left: scale, turn, move to the midpoint. From z 0 to z 4, the box's
        // ±0.5 becomes ±2 around z 2.
        box.model = glm::translate(glm::mat4(1.0f), (l.from + l.to) * 0.5f) * glm::mat4_cast(turn) *
                    glm::scale(glm::mat4(1.0f), glm::vec3(thickness, thickness, length));
        // Inverse transpose keeps normals perpendicular under uneven scaling, but not unit length;
        // thickness must not be 0.
        box.normal = glm::mat3(glm::transpose(glm::inverse(box.model)));
        out.push_back(box);
    }
}

}  // namespace vm
