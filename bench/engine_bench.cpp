// Dispatch costs of the engine core: a frame of many updating components, delayed calls by name
// and messages by name. Each benchmark prints its cost per call as a time (ns).
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace vm {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// Seconds per call, printed with its unit ("12.3ns"), from calls made per iteration.
benchmark::Counter PerCall(double callsPerIteration) {
    return benchmark::Counter(callsPerIteration,
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

class Spinner : public Component {
    VM_COMPONENT(Spinner, Component)
public:
    static void Describe(TypeBuilder<Spinner>& t) { t.op("spin", &Spinner::spin).op("add", &Spinner::add); }

    void spin() { ++turns; }
    void add(int n) { turns += static_cast<std::uint64_t>(n); }

    std::uint64_t turns = 0;
    float angle = 0;

protected:
    void Update() override { angle += 90.0f * kFrame; }
};

/// A component without operations, so that a message has to pass it by.
class Bystander : public Component {
    VM_COMPONENT(Bystander, Component)
};

// One frame of `range(0)` objects with one updating component each. The per-Update figure is the
// whole frame divided by the components, so the other passes (fixed, late, GUI) are included.
void BM_FrameOfUpdatingComponents(benchmark::State& state) {
    const auto objects = static_cast<int>(state.range(0));
    Engine engine;
    for (int i = 0; i < objects; ++i) engine.CreateObject("Spinner").AddComponent<Spinner>();
    engine.Step(kFrame);  // runs every Start once, outside the measurement
    for (auto _ : state) engine.Step(kFrame);
    state.counters["per_update"] = PerCall(objects);
}
BENCHMARK(BM_FrameOfUpdatingComponents)->Arg(1000)->Arg(10000);

// `range(0)` delayed calls by name with no delay, and the frame that runs them.
void BM_InvokeByName(benchmark::State& state) {
    const auto calls = static_cast<int>(state.range(0));
    Engine engine;
    auto* spinner = engine.CreateObject("Spinner").AddComponent<Spinner>();
    engine.Step(kFrame);
    for (auto _ : state) {
        for (int i = 0; i < calls; ++i) spinner->Invoke("spin", 0);
        engine.Step(kFrame);
    }
    if (spinner->turns != static_cast<std::uint64_t>(calls) * state.iterations())
        state.SkipWithError("delayed calls were lost");
    state.counters["per_call"] = PerCall(calls);
}
BENCHMARK(BM_InvokeByName)->Arg(1000);

// A message by name to an object of three components, one of which has the operation.
void BM_SendMessage(benchmark::State& state) {
    Engine engine;
    GameObject& cat = engine.CreateObject("Cat");
    cat.AddComponent<Bystander>();
    cat.AddComponent<Spinner>();
    cat.AddComponent<Bystander>();
    const Value arg = state.range(0) ? Value(3) : Value();
    const char* op = state.range(0) ? "add" : "spin";
    for (auto _ : state) benchmark::DoNotOptimize(cat.SendMessage(op, arg));
    state.counters["per_call"] = PerCall(1);
}
BENCHMARK(BM_SendMessage)->ArgName("withInt")->Arg(0)->Arg(1);

// Destroying 1,000 objects, each with a pending repeating call, in a scene that holds `range(0)`
// other components (or only their components, with `range(1)`). The time is the frame with the destroys less
// a frame without them, so the scene's own dispatch is not counted; the cost per destroy should not grow with
// the scene.
void BM_DestroyInLargeScene(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto others = static_cast<int>(state.range(0));
    const bool componentsOnly = state.range(1) != 0;  // destroy the components, keep their objects
    constexpr int kDestroyed = 1000;
    Engine engine;
    for (int i = 0; i < others; ++i) engine.CreateObject("Other").AddComponent<Bystander>();
    engine.Step(kFrame);
    std::vector<GameObject*> doomed;
    std::vector<Spinner*> spinners;
    for (auto _ : state) {
        doomed.clear();
        spinners.clear();
        for (int i = 0; i < kDestroyed; ++i) {
            GameObject& o = engine.CreateObject("Doomed");
            spinners.push_back(o.AddComponent<Spinner>());
            spinners.back()->InvokeRepeating("spin", 10.0f, 1.0f);
            doomed.push_back(&o);
        }
        engine.Step(kFrame);
        const auto start = Clock::now();
        if (componentsOnly)
            for (Spinner* s : spinners) engine.Destroy(*s);
        else
            for (GameObject* o : doomed) engine.Destroy(*o);
        engine.Step(kFrame);
        const auto destroyed = Clock::now();
        engine.Step(kFrame);
        const auto plain = Clock::now();
        const std::chrono::duration<double> cost = (destroyed - start) - (plain - destroyed);
        state.SetIterationTime(std::max(cost.count(), 0.0));
        if (componentsOnly) {
            for (GameObject* o : doomed) engine.Destroy(*o);
            engine.Step(kFrame);
        }
    }
    if (engine.objectCount() != static_cast<std::size_t>(others)) state.SkipWithError("objects were left");
    state.counters["per_destroy"] = PerCall(kDestroyed);
}
BENCHMARK(BM_DestroyInLargeScene)
    ->ArgNames({"others", "components"})
    ->ArgsProduct({{2000, 8000, 32000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vm
