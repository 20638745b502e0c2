// One physics step (sync, Bullet, write-back, contacts) with 200 dynamic boxes on a floor and a
// character walking among them: settled boxes, and every box kept awake.
#include "platform/physics/Physics.h"

#include "tests/platform/physics/PhysicsScene.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace vm {
namespace {

constexpr float kStep = 0.02f;

void PhysicsStep(benchmark::State& state, bool keepAwake) {
    Engine engine;
    const std::vector<Rigidbody*> boxes = test::BoxField(engine, 200);
    CharacterController& cc = test::MakeCharacter(engine, glm::vec3(1, 0, 1), 0.3f, 1);
    Physics& physics = Physics::Of(engine);
    engine.RunFrames(200, kStep);  // let the boxes settle (and, unless kept awake, sleep)
    float angle = 0;
    for (auto _ : state) {
        angle += 0.05f;
        cc.Move(glm::vec3(std::cos(angle), 0, std::sin(angle)) * 0.04f + glm::vec3(0, -0.04f, 0));
        if (keepAwake)
            for (Rigidbody* rb : boxes) rb->WakeUp();
        physics.Simulate(kStep);
    }
    state.counters["boxes"] = static_cast<double>(boxes.size());
}

void BM_PhysicsStepSettledBoxes(benchmark::State& state) { PhysicsStep(state, false); }
void BM_PhysicsStepAwakeBoxes(benchmark::State& state) { PhysicsStep(state, true); }

BENCHMARK(BM_PhysicsStepSettledBoxes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepAwakeBoxes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vm
