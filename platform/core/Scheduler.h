// Delayed calls by name and coroutines of one engine; both run in the phase after Update.
#pragma once

#include "platform/core/Coroutine.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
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

    /// Runs the routine at once up to its first wait, then from the coroutine phase.
    CoroutineId Start(Component& owner, Coroutine routine, const Time& time);
    void Stop(CoroutineId id);
    void StopAll(const Component& owner);
    std::size_t runningCoroutines() const;

    /// Runs the delayed calls that are due, then resumes the routines whose wait is over.
    void Run(const Time& time);

private:
    struct Call {
        Ref<Component> target;
        const Component* key;  // identity for cancelling, never dereferenced
        const OperationInfo* op;
        double repeat;
    };
    struct Routine {
        CoroutineId id;
        Ref<Component> owner;
        const Component* key;
        Coroutine::Handle handle;
        std::uint64_t armedFrame = 0;
        bool stopped = false;
    };

    bool Resume(Routine& r, const Time& time);  // false when the routine has ended
    void Arm(Routine& r, const Time& time);

    std::map<std::pair<double, std::uint64_t>, Call> calls_;
    std::uint64_t callSeq_ = 0;
    std::uint64_t cancels_ = 0;  // bumped by every Cancel, so Run knows when to re-find its place
    std::vector<Routine> routines_;
    CoroutineId nextRoutine_ = 0;
    CoroutineId running_ = 0;
};

}  // namespace vm
