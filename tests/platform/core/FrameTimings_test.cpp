// The engine's frame timings: while profiling, time spent in a component's callbacks goes to the
// UI or the components by its object's layer, and the time of each kind of system to its own
// figure; without profiling nothing is timed.
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vm {
namespace {

constexpr double kBusy = 0.003;  // seconds each busy part takes, at least

void BusyFor(double seconds) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
    }
}

class Busy : public Component {
    VM_COMPONENT(Busy, Component)
public:
    static void Describe(TypeBuilder<Busy>&) {}
    bool busy = true;

protected:
    void Update() override {
        if (busy) BusyFor(kBusy);
    }
};

TEST(Engine, TimesAFrameByWhereItsTimeGoes) {
    Engine engine;
    GameObject& hud = engine.CreateObject("Hud");
    hud.layer = kUILayer;
    auto* ui = hud.AddComponent<Busy>();
    auto* world = engine.CreateObject("World").AddComponent<Busy>();
    engine.AddSystem(FramePhase::AfterFixedStep, 0, "busy", [](Engine&) { BusyFor(kBusy); });
    engine.Step(0.02f);  // starts them

    engine.Step(0.02f);
    EXPECT_EQ(engine.lastFrameTimings().total, 0) << "timed without profiling";

    engine.SetProfiling(true);
    world->busy = false;
    engine.Step(0.02f);
    FrameTimings t = engine.lastFrameTimings();
    EXPECT_GE(t.ui, kBusy);
    EXPECT_LT(t.components, t.ui) << "the UI's time went to the components";
    EXPECT_GE(t.physics, kBusy);
    EXPECT_GE(t.total, t.ui + t.components + t.physics);

    ui->busy = false;
    world->busy = true;
    engine.Step(0.02f);
    t = engine.lastFrameTimings();
    EXPECT_GE(t.components, kBusy);
    EXPECT_LT(t.ui, t.components) << "a frame's figures are its own, not added to the last";

    engine.Step(0.01f);  // too short for a fixed step
    EXPECT_EQ(engine.lastFrameTimings().physics, 0);
}

}  // namespace
}  // namespace vm
