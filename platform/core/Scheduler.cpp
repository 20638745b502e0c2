#include "platform/core/Scheduler.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace vm {

Scheduler::~Scheduler() {
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
}

void Scheduler::Invoke(Component& target, const OperationInfo& op, double due, double repeat) {
    calls_.emplace(std::make_pair(due, ++callSeq_), Call{Ref<Component>(&target), &target, &op, repeat});
}

void Scheduler::Cancel(const Component& target, std::string_view op) {
    ++cancels_;
    std::erase_if(calls_, [&](const auto& kv) {
        return kv.second.key == &target && (op.empty() || kv.second.op->name == op);
    });
}

bool Scheduler::IsInvoking(const Component& target, std::string_view op) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const auto& kv) {
        return kv.second.key == &target && kv.second.target && (op.empty() || kv.second.op->name == op);
    });
}

CoroutineId Scheduler::Start(Component& owner, Coroutine routine, const Time& time) {
    Coroutine::Handle h = routine.Release();
    if (!h) return 0;
    Routine r{++nextRoutine_, Ref<Component>(&owner), &owner, h};
    if (!Resume(r, time)) {
        h.destroy();
        return r.id;
    }
    routines_.push_back(std::move(r));
    return routines_.back().id;
}

void Scheduler::Stop(CoroutineId id) {
    for (auto& r : routines_)
        if (r.id == id) r.stopped = true;
}

void Scheduler::StopAll(const Component& owner) {
    for (auto& r : routines_)
        if (r.key == &owner) r.stopped = true;
}

std::size_t Scheduler::runningCoroutines() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                  [](const Routine& r) { return !r.stopped && r.owner; }));
}

void Scheduler::Arm(Routine& r, const Time& time) {
    auto& w = r.handle.promise().wait;
    r.armedFrame = time.frameCount;
    if (w.armed) return;
    if (w.kind == CoroutineWait::Kind::GameSeconds) w.until = time.time + w.seconds;
    if (w.kind == CoroutineWait::Kind::RealSeconds) w.until = time.unscaledTime + w.seconds;
    w.armed = true;
}

bool Scheduler::Resume(Routine& r, const Time& time) {
    const CoroutineId outer = running_;
    running_ = r.id;
    r.handle.resume();
    running_ = outer;
    if (r.handle.done()) {
        if (r.handle.promise().failed && r.owner)
            r.owner->log().Error("coroutine of " + r.owner->name() + " ended with an exception");
        return false;
    }
    Arm(r, time);
    return true;
}

void Scheduler::Run(const Time& time) {
    // Delayed calls in due order; a call scheduled during this phase (a repeat included) waits for
    // the next frame, so each call runs at most once per frame.
    const std::uint64_t lastSeq = callSeq_;
    auto it = calls_.begin();
    while (it != calls_.end() && it->first.first <= time.time) {
        if (it->first.second > lastSeq) {
            ++it;
            continue;
        }
        const auto key = it->first;
        Call call = std::move(it->second);
        it = calls_.erase(it);
        Component* target = call.target.get();
        if (!target || target->destroying()) continue;
        // The next due time counts from this one, not from now, so a late frame does not slow
        // the rate down.
        if (call.repeat > 0) calls_.emplace(std::make_pair(key.first + call.repeat, ++callSeq_), call);
        const std::uint64_t cancels = cancels_;
        call.op->call(*target, {});
        // Calls added meanwhile leave `it` valid; a cancel may not. Everything before `key` is
        // done or new.
        if (cancels != cancels_) it = calls_.upper_bound(key);
    }

    // Routines: index loop, since a resumed routine may start others.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Routine& r = routines_[i];
        if (r.stopped || !r.handle) continue;
        Component* owner = r.owner.get();
        if (!owner || owner->destroying()) {
            r.stopped = true;
            continue;
        }
        const auto& w = r.handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case CoroutineWait::Kind::NextFrame:
                ready = time.frameCount > r.armedFrame;
                break;
            case CoroutineWait::Kind::GameSeconds:
                ready = time.time >= w.until;
                break;
            case CoroutineWait::Kind::RealSeconds:
                ready = time.unscaledTime >= w.until;
                break;
            case CoroutineWait::Kind::Until:
                ready = !w.condition || w.condition();
                break;
        }
        if (!ready) continue;
        Routine copy = r;  // resuming may grow routines_
        const bool alive = Resume(copy, time);
        Routine& back = routines_[i];
        back.armedFrame = copy.armedFrame;
        if (!alive) back.stopped = true;
    }
    for (auto& r : routines_)
        if (r.stopped && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
    std::erase_if(routines_, [](const Routine& r) { return !r.handle; });
}

}  // namespace vm
