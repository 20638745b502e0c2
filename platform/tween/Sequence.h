// A timeline of tweens, intervals and callbacks that plays as one tween: it drives the tweens put
// into it (they no longer run on their own) and can itself loop, ease or sit in another sequence.
#pragma once

#include "platform/tween/Tween.h"

#include <vector>

namespace vm {

/// Built right after `Tweens::NewSequence`, before it starts (its first tween step); once it has
/// started, or has been put into another sequence, it takes no more items. Only tweens that have
/// not started and are in no other sequence can be added. A sequence runs Linear by default.
class Sequence final : public Tween {
public:
    explicit Sequence(Tweens& owner);

    /// Adds `tween` at the end of the timeline (after everything added so far).
    Sequence& Append(Tween& tween);
    /// Adds `tween` at the start of the item appended or inserted last, to run alongside it.
    Sequence& Join(Tween& tween);
    /// Adds `tween` at `seconds` from the start of the timeline.
    Sequence& Insert(float seconds, Tween& tween);
    /// Adds `seconds` of nothing at the end.
    Sequence& AppendInterval(float seconds);
    /// Calls `fn` when the timeline reaches its end as it is now.
    Sequence& AppendCallback(Callback fn);
    /// Calls `fn` when the timeline reaches `seconds` (in either direction, for yoyo loops).
    Sequence& InsertCallback(float seconds, Callback fn);

    // The options of Tween, returning the sequence so that building can go on.
    using Tween::SetEase;
    Sequence& SetEase(Ease ease, EaseParams params = {}) { return Self(Tween::SetEase(ease, params)); }
    Sequence& SetDelay(float seconds) { return Self(Tween::SetDelay(seconds)); }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Self(Tween::SetLoops(loops, type));
    }
    Sequence& SetUpdate(bool ignoreTimeScale) { return Self(Tween::SetUpdate(ignoreTimeScale)); }
    Sequence& SetTarget(const Object& target) { return Self(Tween::SetTarget(target)); }
    Sequence& SetTarget(const Transform& target) { return Self(Tween::SetTarget(target)); }
    Sequence& OnStart(Callback fn) { return Self(Tween::OnStart(std::move(fn))); }
    Sequence& OnUpdate(Callback fn) { return Self(Tween::OnUpdate(std::move(fn))); }
    Sequence& OnStepComplete(Callback fn) { return Self(Tween::OnStepComplete(std::move(fn))); }
    Sequence& OnComplete(Callback fn) { return Self(Tween::OnComplete(std::move(fn))); }

protected:
    void Startup() override {}
    void Apply(double prev, double now, bool fresh, Mode mode) override;

private:
    friend class Tweens;

    struct Item {
        double at = 0;
        Tween* tween = nullptr;  // owned by the Tweens service; null for a callback
        CallbackSlot callback;
    };

    Sequence& Self(Tween&) { return *this; }
    bool CanAdd(const Tween& tween, const char* verb);
    void Place(double at, Tween& tween);
    void PlaceCallback(double at, Callback fn);
    /// Plays loop `loop` from `from` to `to` (positions within the loop, before mirroring).
    void PlayLoop(int loop, double from, double to, bool fresh, Mode mode);
    /// Moves the timeline between two positions of its eased time, in either direction.
    void Sweep(double from, double to, bool fresh, Mode mode);
    /// Eased position of the timeline at loop position `position`.
    double Warped(double position) const;

    std::vector<Item> items_;  // ordered by position; equal positions keep the order they came in
    double lastPlaced_ = 0;    // where the item appended or inserted last starts (for Join)
};

}  // namespace vm
