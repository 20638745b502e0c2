// The state machine an Animator runs, as content describes it: parameters, layers of named states
// and the transitions between them. Read from JSON; a bad entry is logged and dropped.
#pragma once

#include "platform/anim/PoseClip.h"

#include <nlohmann/json_fwd.hpp>

#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameterDef {
    std::string name{};
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

/// A point of a state's root motion: where the root is at normalised time `t` of one cycle,
/// relative to where the cycle began, in the object's own frame (units; yaw in degrees).
struct RootMotionKey {
    float t = 0;
    glm::vec3 position{0.0f};
    float yaw = 0;
};

struct AnimatorStateDef {
    std::string name{};
    float length = 1;  ///< seconds of one cycle at speed 1
    bool loop = false;
    float speed = 1;
    int speedParameter = -1;                  ///< float parameter multiplying `speed`; -1 none
    std::vector<RootMotionKey> rootMotion{};  ///< sorted by t; empty: the state does not move the root
    std::vector<PoseTrack> pose{};            ///< part offsets over one cycle; a part left out rests
};

struct AnimatorConditionDef {
    int parameter = -1;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransitionDef {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  ///< state index, or kAnyState
    int to = 0;
    std::vector<AnimatorConditionDef> conditions{};
    bool hasExitTime = false;
    float exitTime = 1;  ///< normalised time of the source state
    float duration = 0;  ///< seconds of the cross-fade; 0 switches at once
    float offset = 0;    ///< normalised time the destination starts at
    /// Any-state transitions only: whether the transition may restart the state it leads to.
    bool canTransitionToSelf = false;
};

struct AnimatorLayerDef {
    std::string name{};
    float weight = 1;
    int defaultState = -1;  ///< -1 only when the layer has no states
    std::vector<AnimatorStateDef> states{};
    std::vector<AnimatorTransitionDef> transitions{};
    std::vector<int> anyStateTransitions{};            ///< indices into transitions, in content order
    std::vector<std::vector<int>> stateTransitions{};  ///< per state, indices into transitions

    int FindState(std::string_view stateName) const;
};

class AnimatorController {
public:
    using Warn = std::function<void(const std::string&)>;

    /// Reads {parameters: [{name, type: Float|Int|Bool|Trigger, default}], layers: [{name,
    /// defaultState, weight, states: [{name, length, loop, speed, speedParameter, rootMotion:
    /// [{t, position, yaw}], pose: [{part, keys: [{t, position, rotation, scale}]}]}], transitions: [{from:
    /// state|"Any", to, conditions: [{param, mode, threshold}], hasExitTime, exitTime, duration, offset,
    /// canTransitionToSelf}]}]}. Every entry of the wrong form is reported through `warn` and left out; never
    /// fails.
    static std::shared_ptr<const AnimatorController> FromJson(const nlohmann::json& j, std::string name,
                                                              const Warn& warn);

    std::string name{};
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorLayerDef> layers;
    /// Every part some state poses (paths below the animator's object), in first-use order.
    std::vector<std::string> poseParts;

    int FindParameter(std::string_view parameterName) const;
};

}  // namespace vm
