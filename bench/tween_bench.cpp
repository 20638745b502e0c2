// Cost of the tween step: many running float tweens, and sequences of them, stepped by the engine
// frame. Each benchmark prints its cost per tween per frame as a time (ns).
#include "platform/core/Engine.h"
#include "platform/tween/Tweens.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace vm {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

benchmark::Counter PerTween(double tweens) {
    return benchmark::Counter(tweens,
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// `range(0)` float tweens that never end (yoyo loops), each with its own ease, stepped one frame
// at a time. The figure is the whole frame divided by the tweens, so the empty engine frame is in it.
void BM_FrameOfRunningFloatTweens(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Engine engine;
    Tweens& tweens = Tweens::Of(engine);
    std::vector<float> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        float* v = &values[i];
        const float duration = 0.5f + 0.001f * static_cast<float>(i % 500);
        tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, duration)
            .SetEase(i % 2 ? Ease::OutQuad : Ease::OutBounce)
            .SetLoops(-1, LoopType::Yoyo);
    }
    engine.Step(kFrame);  // every tween starts once, outside the measurement
    for (auto _ : state) {
        engine.Step(kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["per_tween"] = PerTween(static_cast<double>(count));
}
BENCHMARK(BM_FrameOfRunningFloatTweens)->Arg(10000);

// `range(0)` looping sequences of three appended float tweens (a panel's pop-in), per sequence.
void BM_FrameOfLoopingSequences(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Engine engine;
    Tweens& tweens = Tweens::Of(engine);
    std::vector<float> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        float* v = &values[i];
        auto make = [&tweens, v](float end, float duration) -> Tween& {
            return tweens.To([v] { return *v; }, [v](float x) { *v = x; }, end, duration);
        };
        tweens.NewSequence()
            .Append(make(1.5f, 0.1f))
            .Append(make(0.8f, 0.12f))
            .Append(make(1.0f, 0.1f))
            .SetLoops(-1);
    }
    engine.Step(kFrame);
    for (auto _ : state) {
        engine.Step(kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["per_sequence"] = PerTween(static_cast<double>(count));
}
BENCHMARK(BM_FrameOfLoopingSequences)->Arg(1000);

}  // namespace
}  // namespace vm
