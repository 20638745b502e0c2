// A frame of a full level in the headless host: "Level1" (the shop) run for 10 s of game time at
// 60 frames a second while the cat walks and turns through it. Prints the mean and 99th-percentile
// frame time, where a frame's time goes (component callbacks, physics, UI, the rest) and how much
// collider syncing and contact-handler lookup the physics did per frame, and the frame time
// without the timings.
#include "app/driver/GameSetup.h"
#include "bench/FrameStats.h"
#include "bridge/ClientIdeMessage.h"
#include "platform/core/Engine.h"
#include "platform/input/Joystick.h"
#include "platform/physics/Physics.h"
#include "shell/language/LanguageManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace vm {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 600;  // 10 s of game time

/// The level as a player finds it: built, its opening frames run, the cat walking forward and
/// turning slowly with the joystick held.
std::unique_ptr<Engine> StartLevel(const char* level) {
    RegisterGameTypes();
    auto engine = std::make_unique<Engine>(EngineDef{.contentDir = ResolveContentDir({})});
    // What the first scenes leave behind for a level: the language and the native receiver.
    engine->CreateObject("LanguageManager").AddComponent<LanguageManager>();
    engine->CreateObject("ClientIdeMessage").AddComponent<ClientIdeMessage>();
    engine->store().SetInt("single", 1);
    engine->LoadScene(level);
    engine->RunFrames(30, kFrame);
    if (Joystick* stick = engine->FindObjectOfType<Joystick>()) stick->Hold({0.3f, 1.0f});
    return engine;
}

void BM_LevelFrame(benchmark::State& state) {
    std::vector<double> frames;
    FrameTimings sum;
    PhysicsCounters work;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = StartLevel("Level1");
        if (engine->activeScene().name != "Level1" || !engine->FindObjectOfType<Joystick>()) {
            state.SkipWithError("Level1 did not load with its HUD");
            return;
        }
        engine->SetProfiling(true);
        const PhysicsCounters before = Physics::Of(*engine).counters();
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f) {
            engine->Step(kFrame);
            const FrameTimings& t = engine->lastFrameTimings();
            frames.push_back(t.total);
            sum.components += t.components;
            sum.ui += t.ui;
            sum.physics += t.physics;
            sum.updateSystems += t.updateSystems;
            sum.delayed += t.delayed;
            sum.endSystems += t.endSystems;
            sum.other += t.other;
        }
        state.PauseTiming();
        const PhysicsCounters& after = Physics::Of(*engine).counters();
        work.poseReads += after.poseReads - before.poseReads;
        work.poseWrites += after.poseWrites - before.poseWrites;
        work.handlerResolves += after.handlerResolves - before.handlerResolves;
        engine.reset();
        state.ResumeTiming();
    }
    if (frames.empty()) return;
    const double n = bench::ReportFrames(state, frames).count;
    const auto us = [n](double seconds) { return seconds / n * 1e6; };
    state.counters["components_us"] = us(sum.components);
    state.counters["physics_us"] = us(sum.physics);
    state.counters["ui_us"] = us(sum.ui);
    state.counters["anim_tween_us"] = us(sum.updateSystems);
    state.counters["delayed_us"] = us(sum.delayed);
    state.counters["audio_input_us"] = us(sum.endSystems);
    state.counters["other_us"] = us(sum.other);
    const auto perFrame = [n](std::uint64_t count) { return static_cast<double>(count) / n; };
    state.counters["pose_reads"] = perFrame(work.poseReads);
    state.counters["pose_writes"] = perFrame(work.poseWrites);
    state.counters["handler_lookups"] = perFrame(work.handlerResolves);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same 10 s without the timings (which read the clock around every callback): the frame as
// the game runs it. Its time is per 10 s; frame_s is per frame.
void BM_LevelFrameUnprofiled(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = StartLevel("Level1");
        state.ResumeTiming();
        engine->RunFrames(kFrames, kFrame);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["frame_s"] = benchmark::Counter(
        kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LevelFrameUnprofiled)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace vm
