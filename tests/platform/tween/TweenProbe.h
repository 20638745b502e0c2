// Test helpers of the tween tests: a component whose value tweens write, counting the writes, so
// that a test sees whether a tween still touches an object.
#pragma once

#include "platform/core/Engine.h"
#include "platform/tween/Tweens.h"

namespace vm::test {

class TweenProbe : public Component {
    VM_COMPONENT(TweenProbe, Component)
public:
    float value = 0;
};

/// A probe on a fresh object named `name`.
inline TweenProbe& MakeProbe(Engine& engine, const char* name = "Probe") {
    return *engine.CreateObject(name).AddComponent<TweenProbe>();
}

/// Tween of `probe.value`, owned by the probe; every write also counts into `writes` (which
/// outlives the probe, so that a test can check a destroyed probe is left alone).
inline Tweener<float>& ProbeTween(Tweens& tweens, TweenProbe& probe, int& writes, float end, float duration) {
    TweenProbe* at = &probe;
    int* count = &writes;
    return tweens.To(
        probe, [at] { return at->value; },
        [at, count](float v) {
            at->value = v;
            ++*count;
        },
        end, duration);
}

/// Tween of a plain float that lives in the test.
inline Tweener<float>& FloatTween(Tweens& tweens, float& x, float end, float duration) {
    return tweens.To([&x] { return x; }, [&x](float v) { x = v; }, end, duration);
}

}  // namespace vm::test
