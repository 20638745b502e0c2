// Legacy clip animation: named clips, each with a state (enabled, time, speed, weight) that plays
// once, loops or ping-pongs; Play switches abruptly, CrossFade blends the weights. Stepped in game
// time once per frame after Update by the animation system.
#pragma once

#include "platform/core/Component.h"
#include "platform/anim/PoseClip.h"
#include "platform/core/Fields.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// What a clip does at its end. Default takes the Animation's own wrapMode.
enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

/// Content gives a wrap mode by name ("Loop") or by its number.
template <>
struct FieldTraits<WrapMode> {
    static bool Read(WrapMode& f, const nlohmann::json& j, FieldContext& ctx);
    static std::string Show(WrapMode f);
};

struct AnimationClipDef {
    std::string name{};
    float length = 1;  ///< seconds
    WrapMode wrapMode = WrapMode::Default;
    /// Part poses over one cycle of the clip: tracks index `poseParts`, paths below the object.
    std::vector<std::string> poseParts{};
    std::vector<PoseTrack> pose{};
};

/// Content: {"name": "Idle1", "length": 2.5, "wrapMode": "Loop"} (Once, Loop, PingPong,
/// ClampForever or Default), and optionally "pose": [{part: "ArmL", keys: [{t, position,
/// rotation, scale}]}] as an animator state's, keyed over one cycle of the clip.
template <>
struct FieldTraits<AnimationClipDef> {
    static bool Read(AnimationClipDef& f, const nlohmann::json& j, FieldContext& ctx);
    static std::string Show(const AnimationClipDef& f) { return f.name; }
};

/// A clip's playback. Pointers to states stay valid while the Animation lives.
struct AnimationState {
    std::string name{};
    float length = 1;
    WrapMode wrapMode = WrapMode::Once;  ///< resolved: never Default
    /// Playing. Turning it off stops the clip where it is (time is kept).
    bool enabled = false;
    float speed = 1;
    float time = 0;    ///< seconds since the clip began; keeps counting through loops
    float weight = 0;  ///< blend weight 0..1

    float normalizedTime() const { return length > 0 ? time / length : 0.0f; }
    void SetNormalizedTime(float value) { time = value * length; }
    /// Seconds into the clip shown now (folded by the wrap mode).
    float poseTime() const;

private:
    friend class Animation;
    float fadeTarget = 0;
    float fadeRate = 0;             // weight per second; 0: not fading
    std::vector<PoseTrack> tracks;  // parts index the Animation's part list
};

class Animation : public Component {
    VM_COMPONENT(Animation, Component)
public:
    static void Describe(TypeBuilder<Animation>& t);

    std::vector<AnimationClipDef> clips;
    /// The default clip, played by Play() and on start when playAutomatically.
    std::string clip;
    bool playAutomatically = true;
    /// Wrap mode of clips that leave theirs at Default.
    WrapMode wrapMode = WrapMode::Once;

    /// Adds a clip (or replaces the one of that name, stopping it).
    void AddClip(const AnimationClipDef& def);
    int GetClipCount() const { return static_cast<int>(states_.size()); }

    /// Plays the default clip; false when there is none.
    bool Play();
    /// Plays `name` at full weight and stops every other clip. A clip already playing carries on
    /// from where it is; a stopped one starts from its beginning. False (logged) when unknown.
    bool Play(std::string_view name);
    /// Fades `name` in to full weight over `fade` seconds while every other playing clip fades out
    /// and stops when silent; 0 plays at once.
    void CrossFade(std::string_view name, float fade = 0.3f);
    bool IsPlaying(std::string_view name) const;
    /// Any clip playing.
    bool isPlaying() const;
    /// Stops and rewinds every clip.
    void Stop();
    void Stop(std::string_view name);
    void Rewind(std::string_view name);

    /// The state of clip `name`; null (logged once) when there is no such clip.
    AnimationState* operator[](std::string_view name);
    const AnimationState* operator[](std::string_view name) const;
    const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

    /// One step of `seconds` of game time, then the parts take the weighted poses of the clips
    /// playing (a part no playing clip poses rests); the animation system calls it.
    void Advance(float seconds);
    /// The offset the playing clips give part `path` now; the rest offset when none poses it.
    PoseOffset PartOffset(std::string_view path) const;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    AnimationState* Find(std::string_view name) const;
    AnimationState* FindOrWarn(std::string_view name, const char* what) const;
    WrapMode Resolve(WrapMode m) const;
    static void StopState(AnimationState& s);

    PoseOffset Blend(int part) const;
    void ApplyPose();

    struct PosedPart {
        Ref<GameObject> object;  // null while not found (warned once)
        bool looked = false;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };

    std::vector<std::unique_ptr<AnimationState>> states_;
    std::vector<std::string> parts_;  // every part some clip poses
    std::vector<PosedPart> posed_;    // per parts_ entry
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace vm
