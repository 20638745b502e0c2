// Delayed calls by name and coroutines of one engine; both run in the phase after Update.
// Both are indexed by their component, so cancelling or stopping costs what that component has,
// not what the whole scene has.
#pragma once

#include "platform/core/Coroutine.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vm {

class Component;
struct OperationInfo;
struct Time;

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    /// Calls `op` on `target` at game time `due`, then every `repeat` seconds when repeat > 0.
    void Invoke(Component& target, const OperationInfo& op, double due, double repeat);
    /// Cancels the target's delayed calls of `op`, or all of them when `op` is empty.
    void Cancel(const Component& target, std::string_view op = {});
    bool IsInvoking(const Component& target, std::string_view op) const;
    std::size_t pendingCalls() const { return calls_.size(); }

    /// Runs the routine at once up to its first wait, then from the coroutine phase. The id is
    /// a handle: stopping it later costs O(1), and a finished routine's id never names another.
    CoroutineId Start(Component& owner, Coroutine routine, const Time& time);
    void Stop(CoroutineId id);
    void StopAll(const Component& owner);
    std::size_t runningCoroutines() const;

    /// Runs the delayed calls that are due, then resumes the routines whose wait is over.
    void Run(const Time& time);

private:
    using CallKey = std::pair<double, std::uint64_t>;  // due time, then order of scheduling
    struct Call {
        Ref<Component> target;
        const OperationInfo* op;
        double repeat;
    };
    struct Routine {
        Ref<Component> owner;
        Coroutine::Handle handle;
        std::uint64_t armedFrame = 0;
        bool stopped = false;
    };

    bool Resume(Routine& r, Handle id, const Time& time);  // false when the routine has ended
    void Arm(Routine& r, const Time& time);
    void Schedule(const CallKey& key, Call call);
    void Unindex(Handle target, const CallKey& key);
    void Retire(Handle id);

    std::map<CallKey, Call> calls_;
    std::unordered_map<Handle, std::vector<CallKey>, HandleHash> callsByTarget_;
    std::uint64_t callSeq_ = 0;
    std::uint64_t cancels_ = 0;  // bumped by every Cancel, so Run knows when to re-find its place

    SlotMap<Routine> routines_;
    std::vector<Handle> routineOrder_;  // start order, which is resume order
    std::unordered_map<Handle, std::vector<Handle>, HandleHash> routinesByOwner_;
    Handle running_;
};

}  // namespace vm
