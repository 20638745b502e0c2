// What single-value tweens and sequences share: options (ease, delay, loops, time scale, target),
// callbacks, the timing of delay and loops, killing; and TweenRef, the weak handle to a tween.
#pragma once

#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace vm {

class Object;
class Sequence;
class Transform;
class Tween;
class Tweens;

enum class LoopType {
    Restart,  ///< every loop runs from the start value again
    Yoyo,     ///< every other loop runs backwards
};

/// Weak handle to a tween or sequence. It reads null once the tween has completed or been
/// killed (or its manager is gone); a slot reused by a later tween does not revive it.
class TweenRef {
public:
    TweenRef() = default;
    TweenRef(const Tween& tween);

    Tween* get() const;
    Tween* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    /// Kills the tween if it still runs; see Tween::Kill.
    void Kill(bool complete = false) const;

private:
    Tweens* owner_ = nullptr;
    std::weak_ptr<const void> ownerLife_;
    Handle handle_;
};

/// A running animation owned by the Tweens service of its engine. Made by `Tweens::To`, the
/// transform helpers or `Tweens::NewSequence`, it plays from the next tween step on, captures
/// its start value when it starts (after its delay), and is killed and forgotten once complete.
///
/// A `Tween&` stays valid until the end of the tween step in which it completes or is killed
/// (the next step, for a kill outside one); keep a TweenRef to refer to it for longer. Timing
/// options change only until the tween starts or joins a sequence; the setters return the tween
/// so that calls chain.
class Tween {
public:
    using Callback = std::function<void()>;
    using Curve = std::function<float(float)>;

    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;
    virtual ~Tween();

    Tween& SetEase(Ease ease, EaseParams params = {});
    /// A custom curve over normalised time (0 to 1), used instead of a named ease.
    Tween& SetEase(Curve curve);
    /// Seconds to wait before starting; a tween joining a sequence turns its delay into its
    /// position in the sequence instead.
    Tween& SetDelay(float seconds);
    /// `loops` times in all; -1 (or any negative) loops for ever. Infinite loops are not allowed
    /// inside a sequence and become 1 there.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// true: runs on real time and ignores the time scale (a paused game still animates);
    /// false (default): runs on game time and stands still at time scale 0. Inside a sequence
    /// only the sequence's own setting counts.
    Tween& SetUpdate(bool ignoreTimeScale);
    /// The object the tween animates: once it is destroyed the tween is killed silently, without
    /// touching it or calling any callback. A transform's tweens belong to its game object.
    Tween& SetTarget(const Object& target);
    Tween& SetTarget(const Transform& target);
    /// The end value counts from the start value (start + end; for rotations start * end).
    Tween& SetRelative(bool relative = true);

    /// Once, when the tween starts (after its delay).
    Tween& OnStart(Callback fn);
    /// Every step in which the tween moved.
    Tween& OnUpdate(Callback fn);
    /// At the end of every loop.
    Tween& OnStepComplete(Callback fn);
    /// Once, after the last loop (or when killed with complete = true).
    Tween& OnComplete(Callback fn);

    /// Stops the tween for good. With `complete` it first jumps to its end (an infinite loop to
    /// the end of its current loop) and calls OnComplete. Killing a tween inside a sequence
    /// leaves it where it is and drops it from the sequence's work.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    /// Pauses or resumes a tween that is not inside a sequence.
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }

    /// Not completed, not killed, target alive.
    bool IsActive() const;
    bool IsPlaying() const { return IsActive() && !paused_; }
    bool IsComplete() const { return complete_; }
    /// Seconds of one loop, or of every loop (infinity for infinite loops); without the delay.
    float Duration(bool includeLoops = true) const;
    /// Seconds played since the start (after the delay), over every loop.
    float Elapsed() const { return static_cast<float>(elapsed_); }
    int CompletedLoops() const { return completedLoops_; }
    TweenRef Ref() const { return TweenRef(*this); }

protected:
    /// How a time change is applied: an ordinary step, a silent rewind inside a sequence (no
    /// callbacks), or the jump of Complete (which also ends an infinite loop).
    enum class Mode { Update, Silent, Finish };
    /// A local time split into its loop and the position within that loop.
    struct Point {
        int loop = 0;
        double position = 0;
    };

    explicit Tween(Tweens& owner, Ease ease);

    /// Reads start values; called once, when the tween starts.
    virtual void Startup() = 0;
    /// Shows local time `now` (having shown `prev`); `fresh` when nothing was shown since the
    /// start or a rewind, so that work at position 0 is due.
    virtual void Apply(double prev, double now, bool fresh, Mode mode) = 0;

    double FullDuration() const;
    Point Split(double time) const;
    /// Position within the loop as it plays: mirrored on the backward loops of a yoyo.
    double Mapped(Point p) const;
    /// Eased progress (normally 0 to 1) at position `position` of a loop.
    float Progress(double position) const;
    /// Moves to local time `t`, running start-up and callbacks. The caller checks Dead() after.
    void Goto(double t, Mode mode);
    /// Killed itself or inside a sequence that was killed.
    bool Dead() const;
    bool TargetAlive() const { return !targetId_ || Object::Alive(targetLife_); }
    /// A callback and how often it was set, so that what a running callback does to its own
    /// slot (replace it, clear it) is not undone when it returns.
    struct CallbackSlot {
        Callback fn;
        std::uint32_t sets = 0;
        void Set(Callback f) {
            fn = std::move(f);
            ++sets;
        }
    };

    /// Runs a callback that may replace or clear itself, kill this tween or start others.
    static void Fire(CallbackSlot& slot);
    void Warn(const char* what) const;

    Tweens& owner_;
    double duration_ = 0;
    bool relative_ = false;

private:
    friend class Sequence;
    friend class TweenRef;
    friend class Tweens;

    /// One tween step of a tween that is not inside a sequence.
    void Tick(float dt);
    /// Timing options can no longer change: started, or inside a sequence.
    bool Locked() const { return started_ || parent_ != nullptr; }

    Handle handle_;
    Sequence* parent_ = nullptr;  // the sequence that drives this tween; null for a root tween

    Ease ease_;
    EaseParams easeParams_{};
    Curve curve_;
    float delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool ignoreTimeScale_ = false;
    const void* targetId_ = nullptr;
    Handle targetLife_;

    CallbackSlot onStart_;
    CallbackSlot onUpdate_;
    CallbackSlot onStepComplete_;
    CallbackSlot onComplete_;

    float delayElapsed_ = 0;
    double elapsed_ = 0;
    int completedLoops_ = 0;
    bool started_ = false;
    bool shown_ = false;  // something was shown since the start or the last rewind to 0
    bool complete_ = false;
    bool killed_ = false;
    bool paused_ = false;
};

}  // namespace vm
