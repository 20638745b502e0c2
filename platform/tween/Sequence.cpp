// Building a sequence's timeline and playing it: nested tweens are driven to their own local
// time in timeline order (reverse order when playing backwards), callbacks fire when passed.
#include "platform/tween/Sequence.h"

#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vm {

namespace {
/// Whole loops a single step plays through at most; a hitch over a tiny loop skips the rest.
constexpr int kMaxLoopsPerStep = 16;

double Seconds(float s) { return std::isfinite(s) ? std::max(double{s}, 0.0) : 0.0; }
}  // namespace

Sequence::Sequence(Tweens& owner) : Tween(owner, Ease::Linear) {}

// ---------------------------------------------------------------------------------------------
// Building

bool Sequence::CanAdd(const Tween& tween, const char* verb) {
    const char* why = nullptr;
    if (Locked())
        why = "the sequence already started or is inside another sequence";
    else if (&tween == this)
        why = "a sequence cannot contain itself";
    else if (&tween.owner_ != &owner_)
        why = "the tween belongs to another engine";
    else if (tween.Dead())
        why = "the tween was killed";
    else if (tween.parent_)
        why = "the tween is already inside a sequence";
    else if (tween.started_)
        why = "the tween already started";
    if (!why) return true;
    owner_.Warn(std::string(verb) + " ignored: " + why);
    return false;
}

void Sequence::Place(double at, Tween& tween) {
    // The tween's delay becomes part of its place; it runs on the sequence's time from now on.
    at += tween.delay_;
    tween.delay_ = 0;
    if (tween.loops_ < 0) {
        Warn("an infinite loop inside a sequence plays once; loop the sequence instead");
        tween.loops_ = 1;
    }
    tween.parent_ = this;
    lastPlaced_ = at;
    duration_ = std::max(duration_, at + tween.FullDuration());
    const auto pos = std::upper_bound(items_.begin(), items_.end(), at,
                                      [](double value, const Item& item) { return value < item.at; });
    items_.insert(pos, Item{at, &tween, {}});
}

void Sequence::PlaceCallback(double at, Callback fn) {
    lastPlaced_ = at;
    duration_ = std::max(duration_, at);
    const auto pos = std::upper_bound(items_.begin(), items_.end(), at,
                                      [](double value, const Item& item) { return value < item.at; });
    items_.insert(pos, Item{at, nullptr, CallbackSlot{std::move(fn), 0}});
}

Sequence& Sequence::Append(Tween& tween) {
    if (CanAdd(tween, "Append")) Place(duration_, tween);
    return *this;
}

Sequence& Sequence::Join(Tween& tween) {
    if (CanAdd(tween, "Join")) Place(lastPlaced_, tween);
    return *this;
}

Sequence& Sequence::Insert(float seconds, Tween& tween) {
    if (CanAdd(tween, "Insert")) Place(Seconds(seconds), tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (Locked()) {
        Warn("AppendInterval ignored: the sequence already started or is inside another sequence");
        return *this;
    }
    lastPlaced_ = duration_;
    duration_ += Seconds(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(Callback fn) {
    if (Locked()) {
        Warn("AppendCallback ignored: the sequence already started or is inside another sequence");
        return *this;
    }
    PlaceCallback(duration_, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float seconds, Callback fn) {
    if (Locked()) {
        Warn("InsertCallback ignored: the sequence already started or is inside another sequence");
        return *this;
    }
    PlaceCallback(Seconds(seconds), std::move(fn));
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Playing

double Sequence::Warped(double position) const {
    if (!curve_ && ease_ == Ease::Linear) return position;  // exact, so callbacks fire on their step
    return std::clamp(double{Progress(position)} * duration_, 0.0, duration_);
}

void Sequence::PlayLoop(int loop, double from, double to, bool fresh, Mode mode) {
    Sweep(Warped(Mapped({loop, from})), Warped(Mapped({loop, to})), fresh, mode);
}

void Sequence::Apply(double prev, double now, bool fresh, Mode mode) {
    if (duration_ <= 0) {
        Sweep(0, 0, fresh, mode);
        return;
    }
    const Point a = Split(prev);
    const Point b = Split(now);
    if (a.loop == b.loop) {
        PlayLoop(a.loop, a.position, b.position, fresh, mode);
        return;
    }
    const int step = b.loop > a.loop ? 1 : -1;
    const double loopStart = step > 0 ? 0 : duration_;  // where a loop is entered
    const double loopEnd = duration_ - loopStart;       // and where it is left
    const bool restart = loopType_ == LoopType::Restart;
    // A restart loop begins where the previous one began; the jump back is silent, so that only
    // the loop being entered does its work (and work at its start is due again).
    auto enter = [&] {
        if (restart) Sweep(loopEnd, loopStart, false, Mode::Silent);
    };

    PlayLoop(a.loop, a.position, loopEnd, fresh, mode);
    const int between = std::abs(b.loop - a.loop) - 1;
    int skipped = std::max(between - kMaxLoopsPerStep, 0);
    if (skipped % 2 != 0) ++skipped;  // keeps a yoyo's direction where it would have been
    skipped = std::min(skipped, between);
    for (int loop = a.loop + step * (1 + skipped); loop != b.loop; loop += step) {
        if (Dead()) return;
        enter();
        PlayLoop(loop, loopStart, loopEnd, restart && step > 0, mode);
    }
    if (Dead()) return;
    enter();
    PlayLoop(b.loop, loopStart, b.position, restart && step > 0, mode);
}

void Sequence::Sweep(double from, double to, bool fresh, Mode mode) {
    const bool silent = mode == Mode::Silent;
    const Mode childMode = silent ? Mode::Silent : Mode::Update;
    auto drive = [&](Tween& child, double local) {
        if (child.killed_) return;
        if (!child.TargetAlive()) {  // its object is gone: drop it without a word
            child.killed_ = true;
            return;
        }
        local = std::clamp(local, 0.0, child.FullDuration());
        if (child.started_ && child.shown_ && local == child.elapsed_) return;
        child.Goto(local, childMode);
    };

    if (to >= from) {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (Dead()) return;
            Item& item = items_[i];
            if (item.at > to) break;
            if (item.tween)
                drive(*item.tween, to - item.at);
            else if (!silent && (fresh ? item.at >= from : item.at > from))
                Fire(item.callback);
        }
    } else {
        // Backwards the later items go first, so that the earliest one decides a shared value.
        for (std::size_t i = items_.size(); i-- > 0;) {
            if (Dead()) return;
            Item& item = items_[i];
            if (item.tween) {
                if (item.tween->started_) drive(*item.tween, to - item.at);
            } else if (!silent && item.at >= to && item.at < from) {
                Fire(item.callback);
            }
        }
    }
}

}  // namespace vm
