// Ownership and the frame step of the tweens of one engine: slots with generations for weak
// handles, adds queued while the step runs, kills applied after it.
#include "platform/tween/Tweens.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <algorithm>

namespace vm {

Tweens::Tweens(Engine& engine) : engine_(engine), life_(std::make_shared<char>(0)) {
    engine.AddSystem(FramePhase::AfterUpdate, SystemOrder::kTweens, "tweens",
                     [this](Engine& e) { Update(e.time().deltaTime, e.time().unscaledDeltaTime); });
}

Tweens::~Tweens() = default;

Tweens& Tweens::Of(Engine& engine) { return engine.Service<Tweens>(); }

void Tweens::Warn(const std::string& what) const { engine_.log().Warning("tween: " + what); }

// ---------------------------------------------------------------------------------------------
// Making

void Tweens::Keep(std::unique_ptr<Tween> tween) {
    Tween* t = tween.get();
    t->handle_ = slots_.Insert(std::move(tween));
    (updating_ ? added_ : active_).push_back(t);
}

Sequence& Tweens::NewSequence() { return Adopt(std::make_unique<Sequence>(*this)); }

Tween* Tweens::Resolve(Handle handle) const {
    const std::unique_ptr<Tween>* t = slots_.Get(handle);
    // A root tween is killed as it completes, so a finished tween reads dead as well.
    if (!t || !*t || (*t)->Dead()) return nullptr;
    return t->get();
}

// ---------------------------------------------------------------------------------------------
// Stepping

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
    updating_ = true;
    // Tweens made by callbacks go to added_, so active_ keeps its size and order here.
    for (std::size_t i = 0; i < active_.size(); ++i) {
        Tween* t = active_[i];
        if (t->killed_ || t->parent_ || t->paused_) continue;
        t->Tick(t->ignoreTimeScale_ ? unscaledDeltaTime : deltaTime);
    }
    updating_ = false;
    Prune();
}

void Tweens::Prune() {
    std::vector<Tween*> dead;
    auto prune = [&dead](std::vector<Tween*>& list) {
        std::erase_if(list, [&dead](Tween* t) {
            if (t->parent_) return true;  // now driven by its sequence
            if (!t->killed_) return false;
            dead.push_back(t);
            return true;
        });
    };
    prune(active_);
    prune(added_);
    for (Tween* t : dead) Free(*t);
    active_.insert(active_.end(), added_.begin(), added_.end());
    added_.clear();
}

void Tweens::Free(Tween& tween) {
    if (auto* sequence = dynamic_cast<Sequence*>(&tween))
        for (const Sequence::Item& item : sequence->items_)
            if (item.tween) Free(*item.tween);
    slots_.Erase(tween.handle_);
}

// ---------------------------------------------------------------------------------------------
// Queries and kills by target

std::vector<TweenRef> Tweens::Matching(const void* target) const {
    std::vector<TweenRef> out;
    for (const auto* list : {&active_, &added_})
        for (const Tween* t : *list)
            if (!t->parent_ && !t->Dead() && (!target || t->targetId_ == target)) out.emplace_back(*t);
    return out;
}

int Tweens::KillTweensOf(const Object& target, bool complete) {
    int killed = 0;
    for (const TweenRef& ref : Matching(&target)) {
        if (Tween* t = ref.get()) {  // an earlier kill's callbacks may have ended it
            t->Kill(complete);
            ++killed;
        }
    }
    return killed;
}

int Tweens::KillTweensOf(const Transform& target, bool complete) {
    return KillTweensOf(target.gameObject(), complete);
}

int Tweens::KillAll(bool complete) {
    int killed = 0;
    for (const TweenRef& ref : Matching(nullptr)) {
        if (Tween* t = ref.get()) {
            t->Kill(complete);
            ++killed;
        }
    }
    return killed;
}

bool Tweens::IsTweening(const Object& target) const {
    for (const auto* list : {&active_, &added_})
        for (const Tween* t : *list)
            if (t->targetId_ == &target && !t->parent_ && t->IsActive()) return true;
    return false;
}

bool Tweens::IsTweening(const Transform& target) const { return IsTweening(target.gameObject()); }

std::size_t Tweens::ActiveCount() const {
    std::size_t n = 0;
    for (const auto* list : {&active_, &added_})
        for (const Tween* t : *list)
            if (!t->parent_ && t->IsActive()) ++n;
    return n;
}

}  // namespace vm
