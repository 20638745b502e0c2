// Services belong to the engine that built them, systems run in their declared order, and the
// one identity scheme keeps old handles dead.
#include "platform/core/Engine.h"

#include "platform/input/Input.h"
#include "platform/tween/Tweens.h"
#include "tests/platform/core/Recorder.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::Recorder;

constexpr float kFrame = 1.0f / 60.0f;

// Of() finds a service through the engine it is given, so a's tween and key press must not show in
// b, even though b is the current engine.
TEST(EngineServices, TwoEnginesShareNoServiceState) {
    Engine a;
    Engine b;  // made last: the current engine
    float x = 0;
    GameObject& owner = a.CreateObject("Owner");
    Tweens::Of(a).ToField(owner, x, 10.0f, 1.0f);
    Input::Of(a).KeyDown(KeyCode::Space);

    b.RunFrames(60);
    EXPECT_EQ(x, 0.0f);  // b's frames never step a's tweens
    EXPECT_EQ(Tweens::Of(b).ActiveCount(), 0u);
    EXPECT_FALSE(Input::Of(b).GetKey(KeyCode::Space));

    // The tween has a one-second length and has not moved during b's frames; these frames of a
    // carry it to its end value.
    a.RunFrames(61);
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_TRUE(Input::Of(a).GetKey(KeyCode::Space));
}

// "added" has order 60, between the two others, but it joins while the phase is running and so
// first runs in the second frame: early, late, then early, added, late.
TEST(EngineServices, SystemsRunInTheirDeclaredOrderWhateverWasReachedFirst) {
    Engine engine;
    std::vector<std::string> ran;
    // Added in the reverse of their orders, and one added by another while its phase runs.
    engine.AddSystem(FramePhase::EndOfFrame, 2000, "late", [&](Engine&) { ran.push_back("late"); });
    engine.AddSystem(FramePhase::EndOfFrame, 50, "early", [&](Engine& e) {
        ran.push_back("early");
        // The size is 1 only in the first frame; in the second it is already 3 here, so the system
        // is added once.
        if (ran.size() == 1)
            e.AddSystem(FramePhase::EndOfFrame, 60, "added", [&](Engine&) { ran.push_back("added"); });
    });
    engine.Step(kFrame);
    engine.Step(kFrame);
    EXPECT_EQ(ran, (std::vector<std::string>{"early", "late", "early", "added", "late"}));
    EXPECT_EQ(engine.SystemNames(),
              (std::vector<std::string>{"physics", "animation", "tweens", "gui begin", "early", "added",
                                        "gui finish", "audio", "key bindings", "input", "late"}));
}

// Runs to its first wait when started, then needs one resume per frame asked for. The counter
// belongs to the caller and goes up only if the routine was not stopped.
Coroutine WaitFrames(int frames, int& ended) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    ++ended;
}

// The first id is kept after its routine has ended and then used to stop. It must differ from the
// id of the second routine, which goes on to raise the counter to 2.
TEST(EngineServices, AFinishedCoroutinesIdNeverStopsTheOneThatReusesItsSlot) {
    Engine engine;
    auto* c = engine.CreateObject("C").AddComponent<Recorder>();
    int ended = 0;
    const CoroutineId first = c->StartCoroutine(WaitFrames(1, ended));
    engine.RunFrames(3);
    ASSERT_EQ(ended, 1);
    const CoroutineId second = c->StartCoroutine(WaitFrames(2, ended));
    EXPECT_NE(first, second);
    c->StopCoroutine(first);
    engine.RunFrames(3);
    EXPECT_EQ(ended, 2);
}

// One frame is shorter than the 0.1 s delay, so neither call has fired. The one left pending is
// b's, although both have the same method name.
TEST(EngineServices, DelayedCallsOfOneTargetAreCancelledWithoutTouchingOthers) {
    Engine engine;
    auto* a = engine.CreateObject("A").AddComponent<Recorder>();
    auto* b = engine.CreateObject("B").AddComponent<Recorder>();
    a->InvokeRepeating("Ping", 0.1f, 0.1f);
    b->InvokeRepeating("Ping", 0.1f, 0.1f);
    engine.Destroy(a->gameObject());
    engine.Step(kFrame);
    EXPECT_EQ(engine.scheduler().pendingCalls(), 1u);
    EXPECT_TRUE(b->IsInvoking("Ping"));
}

// The inner block ends the engine's life before Current() is called. EXPECT_DEATH runs the
// statement in a child process and matches its error output as a regular expression, hence the
// escaped parentheses.
TEST(EngineServicesDeathTest, CurrentWithNoEngineStopsWithAMessage) {
    EXPECT_DEATH(
        {
            { Engine gone; }
            Engine::Current();
        },
        "Engine::Current\\(\\) called with no engine");
}

}  // namespace
}  // namespace vm
