// Timing of a tween: delay, loops, yoyo mirroring, completion and the callbacks around them.
#include "platform/tween/Tween.h"

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace vm {

namespace {
/// A step that spans more loops than this (a long hitch over a tiny loop) reports only this many
/// loop ends, so that a stall cannot turn into a storm of callbacks.
constexpr int kMaxStepCallbacks = 64;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int kMaxLoopIndex = std::numeric_limits<int>::max() - 1;
}  // namespace

// ---------------------------------------------------------------------------------------------
// TweenRef

TweenRef::TweenRef(const Tween& tween)
    : owner_(&tween.owner_), ownerLife_(tween.owner_.life_), handle_(tween.handle_) {}

Tween* TweenRef::get() const {
    if (!owner_ || ownerLife_.expired()) return nullptr;
    return owner_->Resolve(handle_);
}

void TweenRef::Kill(bool complete) const {
    if (Tween* t = get()) t->Kill(complete);
}

// ---------------------------------------------------------------------------------------------
// Options

Tween::Tween(Tweens& owner, Ease ease) : owner_(owner), ease_(ease) {}

Tween::~Tween() = default;

Tween& Tween::SetEase(Ease ease, EaseParams params) {
    ease_ = ease;
    easeParams_ = params;
    curve_ = nullptr;
    return *this;
}

Tween& Tween::SetEase(Curve curve) {
    curve_ = std::move(curve);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (Locked()) {
        Warn("SetDelay ignored: the tween already started or is inside a sequence");
        return *this;
    }
    delay_ = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (Locked()) {
        Warn("SetLoops ignored: the tween already started or is inside a sequence");
        return *this;
    }
    loops_ = loops < 0 ? -1 : std::max(loops, 1);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    ignoreTimeScale_ = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetTarget(const Object& target) {
    targetId_ = &target;
    targetLife_ = target.handle();
    return *this;
}

Tween& Tween::SetTarget(const Transform& target) { return SetTarget(target.gameObject()); }

Tween& Tween::SetRelative(bool relative) {
    if (started_) {
        Warn("SetRelative ignored: the tween already started");
        return *this;
    }
    relative_ = relative;
    return *this;
}

Tween& Tween::OnStart(Callback fn) {
    onStart_.Set(std::move(fn));
    return *this;
}

Tween& Tween::OnUpdate(Callback fn) {
    onUpdate_.Set(std::move(fn));
    return *this;
}

Tween& Tween::OnStepComplete(Callback fn) {
    onStepComplete_.Set(std::move(fn));
    return *this;
}

Tween& Tween::OnComplete(Callback fn) {
    onComplete_.Set(std::move(fn));
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Control

void Tween::Kill(bool complete) {
    if (Dead()) return;
    if (complete && TargetAlive()) {
        delayElapsed_ = delay_;
        double end = FullDuration();
        if (std::isinf(end)) end = std::max(std::ceil(elapsed_ / duration_), 1.0) * duration_;
        Goto(end, Mode::Finish);
        if (Dead()) return;  // a callback killed it already
    }
    killed_ = true;
}

bool Tween::IsActive() const { return !Dead() && !(complete_ && !parent_) && TargetAlive(); }

float Tween::Duration(bool includeLoops) const {
    return static_cast<float>(includeLoops ? FullDuration() : duration_);
}

bool Tween::Dead() const {
    for (const Tween* t = this; t; t = t->parent_)
        if (t->killed_) return true;
    return false;
}

void Tween::Fire(CallbackSlot& slot) {
    if (!slot.fn) return;
    // The closure runs out of its slot, so that a callback setting its own slot does not destroy
    // the closure it runs in; it goes back unless the callback set (or cleared) the slot.
    const std::uint32_t sets = slot.sets;
    Callback fn = std::exchange(slot.fn, nullptr);
    fn();
    if (slot.sets == sets) slot.fn = std::move(fn);
}

void Tween::Warn(const char* what) const { owner_.Warn(what); }

// ---------------------------------------------------------------------------------------------
// Timing

double Tween::FullDuration() const {
    if (duration_ <= 0) return 0;
    return loops_ < 0 ? kInfinity : duration_ * loops_;
}

Tween::Point Tween::Split(double time) const {
    if (duration_ <= 0) return {0, 0};
    if (loops_ >= 0 && time >= duration_ * loops_) return {loops_ - 1, duration_};
    const int loop = static_cast<int>(std::min(std::floor(time / duration_), double{kMaxLoopIndex}));
    const double position = time - loop * duration_;
    // A time on a loop boundary shows the end of the loop that ends there; the next loop begins
    // with the next step.
    if (position <= 0 && loop > 0) return {loop - 1, duration_};
    return {loop, std::clamp(position, 0.0, duration_)};
}

double Tween::Mapped(Point p) const {
    const bool backward = loopType_ == LoopType::Yoyo && p.loop % 2 != 0;
    return backward ? duration_ - p.position : p.position;
}

float Tween::Progress(double position) const {
    if (duration_ <= 0) return 1;
    const float t = static_cast<float>(position / duration_);
    return curve_ ? curve_(t) : Evaluate(ease_, t, easeParams_);
}

void Tween::Tick(float dt) {
    if (!(dt > 0)) return;  // game time stands still at time scale 0
    if (!TargetAlive()) {
        killed_ = true;
        return;
    }
    if (delayElapsed_ < delay_) {
        delayElapsed_ += dt;
        if (delayElapsed_ < delay_) return;
        dt = delayElapsed_ - delay_;  // the rest of this step already plays
    }
    Goto(elapsed_ + dt, Mode::Update);
    if (complete_) killed_ = true;
}

void Tween::Goto(double t, Mode mode) {
    const bool silent = mode == Mode::Silent;
    if (!started_) {
        started_ = true;
        Startup();
        if (!silent) {
            Fire(onStart_);
            if (Dead()) return;
        }
    }
    const double full = FullDuration();
    t = std::clamp(t, 0.0, full);
    const double prev = elapsed_;
    const bool fresh = !shown_;
    const int prevLoops = completedLoops_;
    const bool wasComplete = complete_;

    elapsed_ = t;
    if (duration_ <= 0) {
        completedLoops_ = std::max(loops_, 1);
        complete_ = true;
    } else {
        const bool finite = loops_ >= 0;
        complete_ = finite ? t >= full : mode == Mode::Finish;
        completedLoops_ = finite && complete_ ? loops_ : static_cast<int>(std::floor(t / duration_));
    }
    Apply(prev, t, fresh, mode);
    shown_ = !(silent && t <= 0);  // rewound to the start: work at 0 is due again
    if (silent || Dead()) return;

    Fire(onUpdate_);
    if (Dead()) return;
    for (int i = prevLoops; i < completedLoops_ && i < prevLoops + kMaxStepCallbacks; ++i) {
        Fire(onStepComplete_);
        if (Dead()) return;
    }
    if (complete_ && !wasComplete) Fire(onComplete_);
}

}  // namespace vm
