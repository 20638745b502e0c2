// Level1 drawn offscreen at 1280 x 720, frame by frame as the window would: the game's update, then
// the 3D view, the UI and ImGui, finished on the GPU (Mesa's software renderer under Xvfb).
// Run: xvfb-run -a build/release/bench/velmora_render_bench (LP_NUM_THREADS=1 for one core).
#include "app/desktop/DesktopWindow.h"
#include "app/desktop/FrameRenderer.h"
#include "app/desktop/OffscreenTarget.h"
#include "app/driver/GameSetup.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <numeric>
#include <unistd.h>

namespace vm {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kFrame = 1.0f / 60.0f;

double Ms(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void BM_Level1Frame(benchmark::State& state) {
    DesktopWindow window(WindowDef{.width = kWidth, .height = kHeight, .hidden = true, .vsync = false});
    if (!window.ok()) {
        state.SkipWithError(("no window: " + window.error() + " (run under xvfb-run)").c_str());
        return;
    }
    const auto data =
        std::filesystem::temp_directory_path() / ("velmora-render-bench-" + std::to_string(getpid()));
    GameOptions options;
    options.dataDir = data;
    options.native = "auto";
    auto engine = CreateGame(options);
    engine->screen() = Screen{kWidth, kHeight};
    Log log;
    FrameRenderer renderer(log, engine->content().dir());
    OffscreenTarget target(kWidth, kHeight);
    engine->store().SetInt("FirstVelmoraValue", 1);
    engine->LoadScene("Level1");
    engine->RunFor(2.0f);  // loaded, first frames done, start-up panels up

    std::vector<double> update, draw, total;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine->Step(kFrame);
        const auto t1 = std::chrono::steady_clock::now();
        target.Bind();
        renderer.Render(*engine, kWidth, kHeight, 1.0f);
        glFinish();
        OffscreenTarget::Unbind();
        const auto t2 = std::chrono::steady_clock::now();
        update.push_back(Ms(t0, t1));
        draw.push_back(Ms(t1, t2));
        total.push_back(Ms(t0, t2));
    }
    const auto mean = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    };
    std::vector<double> sorted = total;
    std::sort(sorted.begin(), sorted.end());
    const double p99 = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["frame_mean_ms"] = mean(total);
    state.counters["frame_p99_ms"] = p99;
    state.counters["update_mean_ms"] = mean(update);
    state.counters["draw_mean_ms"] = mean(draw);
    state.counters["instances"] = static_cast<double>(renderer.instanceCount());
    state.SetLabel(window.glRenderer());
    engine.reset();
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
}
BENCHMARK(BM_Level1Frame)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vm
