// Part poses of an animator state: per named child part, keyed offsets from the part's rest pose
// over one cycle of the state. The animator samples them after its step and moves the parts, so
// whatever is attached to a part (a hat on the head) moves with it.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <glm/vec3.hpp>

#include <functional>
#include <string>
#include <vector>

namespace vm {

/// An offset from a part's rest pose: added to its local position, turned after its local
/// rotation (Euler degrees, applied z, x, y as a transform's are), multiplied into its scale.
struct PoseOffset {
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};
    glm::vec3 scale{1.0f};

    /// `a` towards `b` by `w` (0..1), each channel on its own.
    static PoseOffset Mix(const PoseOffset& a, const PoseOffset& b, float w);
};

struct PoseKey {
    float t = 0;  ///< normalised time in one cycle, 0..1
    PoseOffset offset{};
};

struct PoseTrack {
    int part = -1;                ///< index into AnimatorController::poseParts
    std::vector<PoseKey> keys{};  ///< sorted by t, at least one
};

/// The offset of `keys` at normalised time `t` (already folded into 0..1): eased between
/// neighbouring keys so that a limb slows at the ends of its swing; held before the first key and
/// after the last.
PoseOffset SamplePose(const std::vector<PoseKey>& keys, float t);

/// Reads a state's "pose": [{part: "Head/Ear", keys: [{t, position, rotation, scale}]}]. Parts are
/// paths below the animator's object; each new one is appended to `parts`. A bad track or key is
/// reported through `warn` and left out.
std::vector<PoseTrack> ReadPoseTracks(const nlohmann::json& list, const std::string& at,
                                      std::vector<std::string>& parts,
                                      const std::function<void(const std::string&)>& warn);

}  // namespace vm
