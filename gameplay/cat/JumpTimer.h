// The one-shot lock the cat's jump takes: a deadline on game time that counts as passed only once
// it has been set, so a level run starts with no jump "done".
#pragma once

namespace vm {

class JumpTimer {
public:
    /// Sets the deadline to `now` + `duration` (game seconds).
    void Run(float now, float duration) {
        end_ = now + duration;
        hasRun_ = true;
    }
    /// True once it has been run and `now` is at or past its deadline; never true before the
    /// first Run.
    bool Done(float now) const { return hasRun_ && now >= end_; }
    bool hasRun() const { return hasRun_; }

private:
    float end_ = 0;
    bool hasRun_ = false;
};

}  // namespace vm
