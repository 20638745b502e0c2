// A scene drawn offscreen at 1280 x 720, frame by frame as the window would: the game's update, then
// the 3D view, the UI and ImGui, finished on the GPU (Mesa's software renderer under Xvfb). The menu,
// the shop (the most renderers), the office (the most props) and the park (the widest view), with
// the cat running so its animation, shadow and the fading of what hides it are in every frame.
// Run: xvfb-run -a build/release/bench/velmora_render_bench (LP_NUM_THREADS=1 for one core).
// VELMORA_RENDER_SHOT=FILE.png saves the last frame drawn, to compare the look between changes.
// VELMORA_RENDER_FRAMES=N measures N frames instead of 600. Under callgrind, start it with
// --instr-atstart=no: only the measured frames are counted, the renderer's threads among them,
// which gives a count of instructions per frame that does not move with the machine's load.
#include "app/desktop/DesktopWindow.h"
#include "app/desktop/FrameRenderer.h"
#include "app/desktop/OffscreenTarget.h"
#include "app/desktop/ScreenImage.h"
#include "app/driver/GameSetup.h"
#include "platform/input/Joystick.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"

#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS_AT(what)
#endif
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ctime>
#include <numeric>
#include <unistd.h>

namespace vm {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kFrame = 1.0f / 60.0f;

double Ms(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

/// CPU time of every thread of the process (the game's and the software renderer's): on a machine
/// that other work shares, a steadier measure of what a frame costs than the time on the clock.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Mean(const std::vector<double>& v) {
    return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

double P99(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

/// A hidden window, the game on `scene` with its start-up panels up, and an offscreen target.
class SceneBench {
public:
    SceneBench(benchmark::State& state, const std::string& scene)
        : window_(WindowDef{.width = kWidth, .height = kHeight, .hidden = true, .vsync = false}) {
        if (!window_.ok()) {
            state.SkipWithError(("no window: " + window_.error() + " (run under xvfb-run)").c_str());
            return;
        }
        data_ = std::filesystem::temp_directory_path() / ("velmora-render-bench-" + std::to_string(getpid()));
        GameOptions options;
        options.dataDir = data_;
        options.native = "auto";
        std::string refused;
        engine_ = CreateGame(options, &refused);
        if (!engine_) {
            state.SkipWithError(refused.c_str());
            return;
        }
        engine_->screen() = Screen{kWidth, kHeight};
        renderer_ = std::make_unique<FrameRenderer>(log_, engine_->content().dir());
        target_ = std::make_unique<OffscreenTarget>(kWidth, kHeight);
        if (!target_->ok()) {
            state.SkipWithError("no offscreen framebuffer");
            return;
        }
        engine_->store().SetInt("FirstVelmoraValue", 1);
        engine_->LoadScene(scene);
        engine_->RunFor(2.0f);  // loaded, first frames done, start-up panels up
        // The cat runs (where there is one), the joystick held forward and a little to the side so
        // that it circles instead of standing against a wall.
        if (GameObject* bar = engine_->FindWithTag("MoveBar"))
            if (auto* stick = bar->GetComponent<Joystick>()) stick->Hold({0.3f, 1.0f});
        ok_ = true;
    }
    ~SceneBench() {
        if (const char* shot = std::getenv("VELMORA_RENDER_SHOT"); ok_ && shot && *shot) {
            target_->Bind();
            std::string why;
            if (!ScreenImage::Capture(kWidth, kHeight).SavePng(shot, &why))
                std::cerr << "render bench: " << shot << " not saved: " << why << "\n";
            OffscreenTarget::Unbind();
        }
        target_.reset();
        renderer_.reset();
        engine_.reset();
        std::error_code ignored;
        if (!data_.empty()) std::filesystem::remove_all(data_, ignored);
    }

    bool ok() const { return ok_; }
    Engine& engine() { return *engine_; }
    FrameRenderer& renderer() { return *renderer_; }
    void Draw() {
        target_->Bind();
        renderer_->Render(*engine_, kWidth, kHeight, 1.0f);
        glFinish();
        OffscreenTarget::Unbind();
    }
    std::string glName() const { return window_.glRenderer(); }

private:
    DesktopWindow window_;
    std::filesystem::path data_;
    std::unique_ptr<Engine> engine_;
    Log log_;
    std::unique_ptr<FrameRenderer> renderer_;
    std::unique_ptr<OffscreenTarget> target_;
    bool ok_ = false;
};

/// Frames drawn before the measured ones: the software renderer builds each shader variant the
/// first time a draw needs it, which a window has long done by the time anyone plays.
constexpr int kWarmUpFrames = 30;

int MeasuredFrames() {
    const char* n = std::getenv("VELMORA_RENDER_FRAMES");
    const int frames = n ? std::atoi(n) : 0;
    return frames > 0 ? frames : 600;
}

void BM_Frame(benchmark::State& state, const char* scene) {
    SceneBench bench(state, scene);
    if (!bench.ok()) return;
    for (int i = 0; i < kWarmUpFrames; ++i) {
        bench.engine().Step(kFrame);
        bench.Draw();
    }
    std::vector<double> update, draw, total, cpu;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        const double c0 = ProcessCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        bench.engine().Step(kFrame);
        const auto t1 = std::chrono::steady_clock::now();
        bench.Draw();
        const auto t2 = std::chrono::steady_clock::now();
        update.push_back(Ms(t0, t1));
        draw.push_back(Ms(t1, t2));
        total.push_back(Ms(t0, t2));
        cpu.push_back(ProcessCpuMs() - c0);
    }
    glFinish();
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT(scene);
    state.counters["frame_mean_ms"] = Mean(total);
    state.counters["frame_p99_ms"] = P99(total);
    state.counters["cpu_mean_ms"] = Mean(cpu);
    state.counters["cpu_p99_ms"] = P99(cpu);
    state.counters["update_mean_ms"] = Mean(update);
    state.counters["draw_mean_ms"] = Mean(draw);
    state.counters["instances"] = static_cast<double>(bench.renderer().instanceCount());
    state.counters["drawn"] = bench.renderer().gl().drawnInstances();
    state.counters["triangles"] = static_cast<double>(bench.renderer().gl().triangles());
    state.counters["draw_calls"] = bench.renderer().gl().drawCalls();
    if (const ImDrawData* ui = ImGui::GetDrawData())
        state.counters["ui_triangles"] = static_cast<double>(ui->TotalIdxCount) / 3.0;
    state.SetLabel(bench.glName());
}
BENCHMARK_CAPTURE(BM_Frame, MainMenu, "MainMenu")
    ->Iterations(MeasuredFrames())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, Level1, "Level1")->Iterations(MeasuredFrames())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, Level2, "Level2")->Iterations(MeasuredFrames())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, Level3, "Level3")->Iterations(MeasuredFrames())->Unit(benchmark::kMillisecond);

// The same frames with the GPU drained after each pass: where the drawing time goes.
void BM_Passes(benchmark::State& state, const char* name) {
    SceneBench bench(state, name);
    if (!bench.ok()) return;
    bench.renderer().setFinishEachPass(true);
    std::vector<double> gather, scene, ui;
    for (auto _ : state) {
        bench.engine().Step(kFrame);
        bench.Draw();
        const FrameRenderer::Timings& t = bench.renderer().timings();
        gather.push_back(t.gather);
        scene.push_back(t.scene);
        ui.push_back(t.ui);
    }
    state.counters["gather_mean_ms"] = Mean(gather);
    state.counters["scene_mean_ms"] = Mean(scene);
    state.counters["ui_mean_ms"] = Mean(ui);
    state.counters["ui_images"] = bench.renderer().ui().counts().images;
    state.counters["ui_texts"] = bench.renderer().ui().counts().texts;
}
BENCHMARK_CAPTURE(BM_Passes, MainMenu, "MainMenu")->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Passes, Level1, "Level1")->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Passes, Level2, "Level2")->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Passes, Level3, "Level3")->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vm
