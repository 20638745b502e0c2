// The animation step of one engine: every enabled Animator and legacy Animation advances once per
// frame after Update (FramePhase::AfterUpdate), in the order they were enabled. Also keeps the
// animator controllers read from content, so that animators sharing one read it once.
#pragma once

#include "platform/core/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vm {

class Animation;
class AnimatorController;
class Animator;
class Engine;

class AnimationSystem {
public:
    explicit AnimationSystem(Engine& engine);
    /// The service of `engine`.
    static AnimationSystem& Of(Engine& engine);

    void Add(Animator& animator);
    void Remove(const Animator& animator);
    void Add(Animation& animation);
    void Remove(const Animation& animation);

    /// resources/Animators/<name>.json, read and cached; null (logged once per name) when the
    /// resource is missing or unreadable.
    std::shared_ptr<const AnimatorController> Controller(const std::string& name);

    /// Advances everything enabled: game-time components by `deltaTime`, unscaled animators by
    /// `unscaledDeltaTime`. Components enabled during the step join from the next one.
    void Step(float deltaTime, float unscaledDeltaTime);

private:
    Engine* engine_ = nullptr;
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<Animation>> animations_;
    bool stepping_ = false;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
};

}  // namespace vm
