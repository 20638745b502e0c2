/*
 * Keeps delayed calls in a map ordered by due time and coroutines in a slot table, and advances
 * both once per Run. Each also has an index by component handle, which must change together with
 * its main container. Start runs a routine to its first wait and queues it; Run later resumes it
 * when that wait is over. Stop and StopAll only set a flag, and the sweep at the end of Run frees
 * the coroutine frames, since a routine may be stopped while it is executing.
 */
#include "platform/core/Scheduler.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace vm {

// The table holds bare coroutine handles, so frames not yet retired, stopped ones included, have
// to be destroyed by hand.
Scheduler::~Scheduler() {
    for (Handle id : routineOrder_)
        if (Routine* r = routines_.Get(id); r && r->handle) r->handle.destroy();
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void Scheduler::Invoke(Component& target, const OperationInfo& op, double due, double repeat) {
    // The sequence number makes keys unique and lets calls with the same due time run in the order
    // they were scheduled.
    Schedule({due, ++callSeq_}, Call{Ref<Component>(&target), &op, repeat});
}

void Scheduler::Schedule(const CallKey& key, Call call) {
    callsByTarget_[call.target.handle()].push_back(key);
    calls_.emplace(key, call);
}

void Scheduler::Unindex(Handle target, const CallKey& key) {
    const auto it = callsByTarget_.find(target);
    if (it == callsByTarget_.end()) return;
    std::erase(it->second, key);
    if (it->second.empty()) callsByTarget_.erase(it);
}

void Scheduler::Cancel(const Component& target, std::string_view op) {
    const auto it = callsByTarget_.find(target.handle());
    if (it == callsByTarget_.end()) return;
    // Tells a Run in progress that its iterator may point at an erased call.
    ++cancels_;
    std::erase_if(it->second, [&](const CallKey& key) {
        const auto call = calls_.find(key);
        if (call == calls_.end()) return true;
        if (!op.empty() && call->second.op->name != op) return false;
        calls_.erase(call);
        return true;
    });
    if (it->second.empty()) callsByTarget_.erase(it);
}

bool Scheduler::IsInvoking(const Component& target, std::string_view op) const {
    const auto it = callsByTarget_.find(target.handle());
    if (it == callsByTarget_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [&](const CallKey& key) {
        const auto call = calls_.find(key);
        return call != calls_.end() && call->second.target && (op.empty() || call->second.op->name == op);
    });
}

// ---------------------------------------------------------------------------------------------
// Coroutines

CoroutineId Scheduler::Start(Component& owner, Coroutine routine, const Time& time) {
    Coroutine::Handle h = routine.Release();
    if (!h) return 0;
    const Handle id = routines_.Insert(Routine{Ref<Component>(&owner), h});
    // Resumed from a copy: the routine may start others, which moves the table.
    Routine local = *routines_.Get(id);
    const bool alive = Resume(local, id, time);
    Routine& r = *routines_.Get(id);
    // Arm wrote to the copy, so its frame number is carried back, while `stopped` is read from the
    // table because Stop writes there.
    r.armedFrame = local.armedFrame;
    if (!alive || r.stopped) {
        // Over before it was queued, so it never enters the order or the owner index, and the
        // returned id is already stale.
        h.destroy();
        routines_.Erase(id);
        return id.Packed();
    }
    // Queued only after the first stretch, so routines started within it come earlier in the
    // order.
    routineOrder_.push_back(id);
    routinesByOwner_[owner.handle()].push_back(id);
    return id.Packed();
}

void Scheduler::Stop(CoroutineId id) {
    if (Routine* r = routines_.Get(Handle::Unpack(id))) r->stopped = true;
}

void Scheduler::StopAll(const Component& owner) {
    const auto it = routinesByOwner_.find(owner.handle());
    if (it == routinesByOwner_.end()) return;
    for (Handle id : it->second)
        if (Routine* r = routines_.Get(id)) r->stopped = true;
}

std::size_t Scheduler::runningCoroutines() const {
    return static_cast<std::size_t>(std::count_if(routineOrder_.begin(), routineOrder_.end(), [&](Handle id) {
        const Routine* r = routines_.Get(id);
        return r && !r->stopped && r->owner;
    }));
}

void Scheduler::Arm(Routine& r, const Time& time) {
    auto& w = r.handle.promise().wait;
    r.armedFrame = time.frameCount;
    // A wait that is already armed keeps its deadline; a new one gets it here, so 2 game seconds
    // armed at time 10 end at 12.
    if (w.armed) return;
    if (w.kind == CoroutineWait::Kind::GameSeconds) w.until = time.time + w.seconds;
    if (w.kind == CoroutineWait::Kind::RealSeconds) w.until = time.unscaledTime + w.seconds;
    w.armed = true;
}

bool Scheduler::Resume(Routine& r, Handle id, const Time& time) {
    const Handle outer = running_;
    running_ = id;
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

void Scheduler::Retire(Handle id) {
    Routine* r = routines_.Get(id);
    if (!r) return;
    if (r->handle) r->handle.destroy();
    // The stored handle still finds the index entry after the owner itself is gone.
    const auto it = routinesByOwner_.find(r->owner.handle());
    if (it != routinesByOwner_.end()) {
        std::erase(it->second, id);
        if (it->second.empty()) routinesByOwner_.erase(it);
    }
    routines_.Erase(id);
}

// ---------------------------------------------------------------------------------------------
// The phase after Update

void Scheduler::Run(const Time& time) {
    // Delayed calls in due order; a call scheduled during this phase (a repeat included) waits for
    // the next frame, so each call runs at most once per frame.
    const std::uint64_t lastSeq = callSeq_;
    auto it = calls_.begin();
    while (it != calls_.end() && it->first.first <= time.time) {
        // With a call due at 5, repeating every 2, and the time at 10, the repeat lands at 7:
        // already due, but its newer number holds it back until the next Run.
        if (it->first.second > lastSeq) {
            ++it;
            continue;
        }
        const CallKey key = it->first;
        Call call = it->second;
        it = calls_.erase(it);
        Unindex(call.target.handle(), key);
        Component* target = call.target.get();
        if (!target || target->destroying()) continue;
        // The next due time counts from this one, not from now, so a late frame does not slow
        // the rate down.
        if (call.repeat > 0) Schedule({key.first + call.repeat, ++callSeq_}, call);
        // The repeat is already queued at this point, so an operation that cancels itself stops
        // its later runs too.
        const std::uint64_t cancels = cancels_;
        call.op->call(*target, {});
        // Calls added meanwhile leave `it` valid; a cancel may not. Everything before `key` is
        // done or new.
        if (cancels != cancels_) it = calls_.upper_bound(key);
    }

    // Routines in start order; index loop, since a resumed routine may start others.
    const std::size_t count = routineOrder_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Handle id = routineOrder_[i];
        Routine* r = routines_.Get(id);
        if (!r || r->stopped || !r->handle) continue;
        Component* owner = r->owner.get();
        if (!owner || owner->destroying()) {
            r->stopped = true;
            continue;
        }
        const auto& w = r->handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case CoroutineWait::Kind::NextFrame:
                // A routine armed during Update of frame 7 is not ready in that frame's Run, only
                // from frame 8.
                ready = time.frameCount > r->armedFrame;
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
        Routine local = *r;  // resuming may grow the table
        const bool alive = Resume(local, id, time);
        // Fetched again because `r` may be dangling; the slot still exists, as Stop only flags it.
        Routine& back = *routines_.Get(id);
        back.armedFrame = local.armedFrame;
        if (!alive) back.stopped = true;
    }
    // Removal waits until the loop is over, so indexes stay valid; routines that were stopped
    // before their turn are retired here too.
    std::erase_if(routineOrder_, [this](Handle id) {
        const Routine* r = routines_.Get(id);
        if (r && !r->stopped) return false;
        Retire(id);
        return true;
    });
}

}  // namespace vm
