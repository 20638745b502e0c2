// Timed routines as C++20 coroutines. A routine suspends on one of the awaitables below and the
// engine resumes it in the coroutine phase of a later frame.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace vm {

using CoroutineId = std::uint64_t;

/// What a suspended routine waits for.
struct CoroutineWait {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Until };
    Kind kind = Kind::NextFrame;
    double seconds = 0;  ///< asked duration; turned into `until` when the routine suspends
    double until = 0;    ///< deadline on the game or real clock
    bool armed = false;  ///< `until` has been computed from the clock
    std::function<bool()> condition;
};

class Coroutine {
public:
    struct promise_type {
        CoroutineWait wait;
        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { failed = true; }
        bool failed = false;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() {
        if (handle_) handle_.destroy();
    }

    /// Hands the frame to the scheduler, which destroys it when the routine ends or is stopped.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    CoroutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes in the next frame.
inline detail::WaitAwaiter NextFrame() { return {{CoroutineWait::Kind::NextFrame, 0, 0, false, {}}}; }
/// Resumes after `s` seconds of game time (stops while the time scale is 0).
inline detail::WaitAwaiter WaitForSeconds(double s) {
    return {{CoroutineWait::Kind::GameSeconds, s, 0, false, {}}};
}
/// Resumes after `s` seconds of real time, whatever the time scale.
inline detail::WaitAwaiter WaitForSecondsRealtime(double s) {
    return {{CoroutineWait::Kind::RealSeconds, s, 0, false, {}}};
}
/// Resumes in the first frame in which `condition` holds.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {{CoroutineWait::Kind::Until, 0, 0, false, std::move(condition)}};
}

}  // namespace vm
