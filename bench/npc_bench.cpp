// People on the navigation mesh. A frame of a house level ("Level4") with 20 agents (and none, to compare)
// walking to random spots of its mesh, each off to a new one on arrival: mean and 99th-percentile frame time
// and the share the navigation step takes. And the two ways a level's mesh can arrive: built from
// its colliders when it loads, or read back from data baked beforehand.
#include "app/driver/GameSetup.h"
#include "bench/FrameStats.h"
#include "bridge/ClientIdeMessage.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "shell/language/LanguageManager.h"

#include <benchmark/benchmark.h>

#include <string>
#include <memory>
#include <vector>

namespace vm {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 600;  // 10 s of game time
const char* const kLevels[] = {"Level2", "Level3", "Level4"};

std::unique_ptr<Engine> Enter(const char* level) {
    RegisterGameTypes();
    auto engine = std::make_unique<Engine>(EngineDef{.contentDir = ResolveContentDir({})});
    engine->CreateObject("LanguageManager").AddComponent<LanguageManager>();
    engine->CreateObject("ClientIdeMessage").AddComponent<ClientIdeMessage>();
    engine->store().SetInt("single", 1);
    engine->LoadScene(level);
    engine->RunFrames(30, kFrame);
    return engine;
}

glm::vec3 RandomSpot(Engine& e, const NavMesh& mesh) {
    for (int tries = 0; tries < 50; ++tries) {
        const glm::vec3 p(e.random().Range(-5.5f, 5.5f), 0, e.random().Range(-4.5f, 4.5f));
        if (auto on = mesh.Nearest(p, 0.3f, 1.0f)) return *on;
    }
    return glm::vec3(0.0f);
}

void BM_HouseFrameWithWalkers(benchmark::State& state) {
    std::vector<double> frames;
    double nav = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = Enter("Level4");
        Navigation& navigation = Navigation::Of(*engine);
        const NavMesh* mesh = navigation.mesh();
        if (!mesh) {
            state.SkipWithError("Level4 has no navigation mesh");
            return;
        }
        std::vector<NavMeshAgent*> walkers;
        for (int i = 0; i < state.range(0); ++i) {
            GameObject& o = engine->CreateObject("Walker");
            o.transform().SetPosition(RandomSpot(*engine, *mesh));
            walkers.push_back(o.AddComponent<NavMeshAgent>());
        }
        engine->RunFrames(1, kFrame);
        for (NavMeshAgent* a : walkers) a->SetDestination(RandomSpot(*engine, *mesh));
        engine->SetProfiling(true);
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f) {
            engine->Step(kFrame);
            frames.push_back(engine->lastFrameTimings().total);
            nav += navigation.timings().step;
            for (NavMeshAgent* a : walkers)
                if (!a->hasPath()) a->SetDestination(RandomSpot(*engine, *mesh));
        }
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    if (frames.empty()) return;
    const bench::FrameStats stats = bench::ReportFrames(state, frames);
    state.counters["nav_us"] = nav / stats.count * 1e6;
    state.counters["nav_share"] = nav / stats.total;
    state.SetLabel(std::to_string(state.range(0)) + " walkers");
}
// With no walkers beside the sofa sitter, for comparison.
BENCHMARK(BM_HouseFrameWithWalkers)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);

// The mesh of a level built from its static colliders, as the game does on the first frame that
// needs it after the level loads.
void BM_NavMeshBuildAtLoad(benchmark::State& state) {
    auto engine = Enter(kLevels[state.range(0)]);
    Navigation& nav = Navigation::Of(*engine);
    int polygons = 0;
    for (auto _ : state) {
        nav.Rebuild();
        polygons = nav.mesh() ? nav.mesh()->polygonCount() : 0;
    }
    state.SetLabel(kLevels[state.range(0)]);
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_NavMeshBuildAtLoad)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The same mesh read back from baked data (what shipping it with the content would cost at load).
void BM_NavMeshLoadBaked(benchmark::State& state) {
    auto engine = Enter(kLevels[state.range(0)]);
    const NavMesh* built = Navigation::Of(*engine).mesh();
    if (!built) {
        state.SkipWithError("no mesh");
        return;
    }
    const std::vector<std::uint8_t> data = built->Save();
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(NavMesh::Load(data, built->def(), error));
    state.SetLabel(kLevels[state.range(0)]);
    state.counters["bytes"] = static_cast<double>(data.size());
}
BENCHMARK(BM_NavMeshLoadBaked)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vm
