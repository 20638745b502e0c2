/*
 * Steps the Animators and Animations registered with one engine and hands out cached animator
 * controllers. Add and Remove edit two lists of references; the callback registered with the
 * engine runs Step, which walks the Animators first and then the Animations. Removal only clears a
 * slot, so the lists can change while Step walks them, and the emptied slots go once both walks
 * are done.
 */
#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"

#include <algorithm>

namespace vm {

namespace {

template <class T>
void Forget(std::vector<Ref<T>>& list, const T& item) {
    for (Ref<T>& r : list)
        if (r.get() == &item) r = nullptr;  // compacted after the step: the list may be walked now
}

template <class T>
void Compact(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
}

}  // namespace

AnimationSystem::AnimationSystem(Engine& engine) : engine_(&engine) {
    engine.AddSystem(FramePhase::AfterUpdate, SystemOrder::kAnimation, "animation",
                     [this](Engine& e) { Step(e.time().deltaTime, e.time().unscaledDeltaTime); });
}

AnimationSystem& AnimationSystem::Of(Engine& engine) { return engine.Service<AnimationSystem>(); }

void AnimationSystem::Add(Animator& animator) {
    // Clearing the earlier entry first keeps an animator that is added again from being advanced
    // twice per step.
    Remove(animator);
    animators_.emplace_back(&animator);
}

void AnimationSystem::Remove(const Animator& animator) { Forget(animators_, animator); }

void AnimationSystem::Add(Animation& animation) {
    Remove(animation);
    animations_.emplace_back(&animation);
}

void AnimationSystem::Remove(const Animation& animation) { Forget(animations_, animation); }

std::shared_ptr<const AnimatorController> AnimationSystem::Controller(const std::string& name) {
    if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
    std::shared_ptr<const AnimatorController> c;
    const std::string path = "Animators/" + name;
    const nlohmann::json* j = engine_ ? engine_->content().LoadJson(path) : nullptr;
    if (!j) {
        if (engine_)
            engine_->log().Warning("animator controller " + path + " not found; the animator plays nothing");
    } else {
        Log& log = engine_->log();
        c = AnimatorController::FromJson(*j, name, [&log, &path](const std::string& w) {
            log.Warning("animator controller " + path + ": " + w);
        });
    }
    // A failed lookup is stored too, as null, so later calls return at the top without loading or
    // warning again.
    controllers_.emplace(name, c);
    return c;
}

void AnimationSystem::Step(float deltaTime, float unscaledDeltaTime) {
    // A callback that calls Step again returns here; a nested walk would advance components twice
    // and compact the lists under the outer loop.
    if (stepping_) return;
    stepping_ = true;
    // Callbacks of root motion may enable or disable animators: walk what was there at the start.
    const std::size_t animators = animators_.size();
    // Walks by index, since an Add from a callback can reallocate the vector; its entry lands past
    // the count taken above and waits for the next step.
    for (std::size_t i = 0; i < animators; ++i) {
        Animator* a = animators_[i].get();
        if (!a || !a->isActiveAndEnabled() || a->destroying()) continue;
        a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime);
    }
    const std::size_t animations = animations_.size();
    for (std::size_t i = 0; i < animations; ++i) {
        Animation* a = animations_[i].get();
        if (!a || !a->isActiveAndEnabled() || a->destroying()) continue;
        a->Advance(deltaTime);
    }
    Compact(animators_);
    Compact(animations_);
    stepping_ = false;
}

}  // namespace vm
