// The animator: runs a controller's layers of named states with parameters, exit times and
// cross-fades, stepped once per frame after Update by the animation system. No skinning: states
// that carry part poses move the named child parts (and what hangs on them) after each step.
#pragma once

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// The `controller` field in content: a resource name below Animators/ ("Cat" reads
/// resources/Animators/Cat.json), or the description itself as an object.
struct AnimatorControllerLink {
    std::string resource{};
    std::shared_ptr<const AnimatorController> inlined{};
};

template <>
struct FieldTraits<AnimatorControllerLink> {
    static bool Read(AnimatorControllerLink& f, const nlohmann::json& j, FieldContext& ctx) {
        if (j.is_string()) {
            f = AnimatorControllerLink{.resource = j.get<std::string>()};
            return true;
        }
        if (!j.is_object()) return false;
        f = AnimatorControllerLink{
            .inlined = AnimatorController::FromJson(
                j, "inline", [&ctx](const std::string& w) { ctx.Warn("controller: " + w); })};
        return true;
    }
    static std::string Show(const AnimatorControllerLink& f) {
        return f.inlined ? "inline" : f.resource.empty() ? "null" : f.resource;
    }
};

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1 };

/// What a layer is playing.
struct AnimatorStateInfo {
    std::string name{};  ///< "" when the layer plays nothing
    /// Cycles since the state began: the integer part counts completed loops (a state that does
    /// not loop keeps counting past 1 while it holds its last pose).
    float normalizedTime = 0;
    float length = 0;  ///< seconds of one cycle
    bool loop = false;
    float speed = 1;  ///< the state's own speed times its speed parameter
};

class Animator : public Component {
    VM_COMPONENT(Animator, Component)
public:
    static void Describe(TypeBuilder<Animator>& t);

    AnimatorControllerLink controller;
    /// Multiplies the time of every layer; 0 freezes the animator.
    float speed = 1;
    /// Lets the states' root motion move this object's transform (or go to onAnimatorMove).
    bool applyRootMotion = false;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    /// When set, root motion is handed here (world-space move, yaw in degrees) instead of moving
    /// the transform: a character capsule moves the object itself. Wrap it with vm::Weak.
    std::function<void(glm::vec3, float)> onAnimatorMove;

    /// Runs `c` from its layers' default states with its parameters at their defaults.
    void SetController(std::shared_ptr<const AnimatorController> c);
    /// Loads resources/Animators/<name>.json (cached per engine); false with a log line when missing.
    bool LoadController(const std::string& name);
    const AnimatorController* runtimeController() const { return controller_.get(); }

    // Parameters. An unknown name or a parameter of another type is logged once and ignored;
    // reading one gives false / 0.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    /// Stays set until a transition that tests it fires (which clears it) or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // Playing. `layer` -1: the first layer that has the state.
    /// Switches to `state` at once at `normalizedTime`, ending any cross-fade of that layer. The
    /// state holds that time through the current frame's step and advances from the next.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    /// Cross-fades to `state` over `duration` seconds (0: Play). The layer's current state stays
    /// the one faded from until the fade ends; a fade already heading to `state` carries on.
    void CrossFade(std::string_view state, float duration, int layer = -1, float normalizedTime = 0);

    // Reading. A layer out of range is logged once and reads as playing nothing.
    int layerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(std::string_view layerName) const;
    std::string GetLayerName(int layer) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    /// The state being faded to; an empty name when the layer is not in a cross-fade.
    AnimatorStateInfo GetNextStateInfo(int layer) const;
    std::string GetCurrentStateName(int layer) const { return GetCurrentStateInfo(layer).name; }
    bool IsInState(int layer, std::string_view state) const;
    float GetCurrentNormalizedTime(int layer) const { return GetCurrentStateInfo(layer).normalizedTime; }
    bool IsInTransition(int layer) const;
    /// 0..1 through the cross-fade of the layer; 0 when none.
    float GetTransitionProgress(int layer) const;
    bool HasState(int layer, std::string_view state) const;

    /// Root motion of the latest step, before it was applied (zero when off or still).
    glm::vec3 deltaPosition() const { return deltaPosition_; }
    float deltaYaw() const { return deltaYaw_; }

    /// One step of `seconds` of game time: advances each layer, ends finished cross-fades, then
    /// fires at most one transition per layer (Any-state transitions first, then the current
    /// state's, in content order), then applies root motion. The animation system calls it.
    void Advance(float seconds);

    /// The offset the base layer gives part `index` of the controller's poseParts now (the current
    /// state's, cross-faded into the next state's); the rest offset when nothing poses it.
    PoseOffset PartOffset(std::size_t index) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct LayerRun {
        int state = -1;
        float time = 0;      // normalised, unbounded
        float previous = 0;  // `time` before the latest advance, for exit times and root motion
        bool hold = false;   // entered by Play or a switch this frame: no advance until the next step
        int next = -1;       // cross-fade destination, -1 none
        float nextTime = 0;
        float nextPrevious = 0;
        float fadeDuration = 0;
        float fadeElapsed = 0;
        float weight = 1;
    };

    const AnimatorLayerDef* LayerDef(int layer) const;
    const LayerRun* Run(int layer) const;
    int FindParam(std::string_view name, AnimatorParameterType type, const char* what) const;
    float StateSpeed(const AnimatorStateDef& s) const;
    bool ConditionsHold(const AnimatorTransitionDef& t) const;
    bool ExitTimeReached(const AnimatorTransitionDef& t, const LayerRun& run,
                         const AnimatorLayerDef& def) const;
    void Fire(LayerRun& run, const AnimatorTransitionDef& t);
    void EvaluateTransitions(LayerRun& run, const AnimatorLayerDef& def);
    void ApplyRootMotion(glm::vec3 move, float yaw);
    int ResolveLayer(std::string_view state, int layer, const char* what) const;
    void WarnOnce(const std::string& key, const std::string& line) const;
    /// Moves the posed parts to their rest pose plus PartOffset; finds them on first use.
    void ApplyPose();
    /// Puts every posed part back at its rest pose and forgets them.
    void RestPose();

    struct PosedPart {
        Ref<GameObject> object;  ///< null when the path names nothing (warned once)
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<ParamValue> params_;
    std::vector<LayerRun> layers_;
    glm::vec3 deltaPosition_{0.0f};
    float deltaYaw_ = 0;
    mutable std::set<std::string, std::less<>> warned_;
    std::vector<PosedPart> posed_;  ///< per poseParts entry once found; empty before
};

}  // namespace vm
