// Coroutines of components: each wait, stopping by id or all, the end of a routine with its owner,
// and routines started from routines.
#include "platform/core/Coroutine.h"

#include "tests/platform/core/Recorder.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::Journal;
using test::Lines;
using test::Recorder;

// Lifecycle callbacks kept out of the journal, so that the expected lines hold only what the
// routines note themselves.
const std::set<std::string> kQuiet = {"Awake",      "OnEnable", "Start",     "FixedUpdate", "Update",
                                      "LateUpdate", "OnGUI",    "OnDisable", "OnDestroy"};

Coroutine AfterWait(Recorder& r, detail::WaitAwaiter wait, std::string what) {
    co_await wait;
    r.Note(what + " @" + std::to_string(r.engine().time().frameCount));
}

// Never returns by itself: it ends only when it is stopped or its owner goes, so a leftover one
// shows in runningCoroutines(). It notes before it waits, which puts one line in the journal
// already during StartCoroutine.
Coroutine Loop(Recorder& r, std::string label) {
    for (;;) {
        r.Note(label);
        co_await NextFrame();
    }
}

// The flag is a reference because the caller changes it later; a copy would stay false and the
// wait would never end.
Coroutine UntilFlag(Recorder& r, const bool& flag) {
    r.Note("waiting");
    co_await WaitUntil([&flag] { return flag; });
    r.Note("flag seen");
    co_await NextFrame();
    r.Note("next frame");
}

Coroutine Inner(Recorder& r, int i) {
    r.Note("inner " + std::to_string(i) + " a");
    co_await NextFrame();
    r.Note("inner " + std::to_string(i) + " b");
}

// The inner routines are started after the first wait, so StartCoroutine is then called while the
// scheduler is resuming this very routine.
Coroutine Outer(Recorder& r, int inners) {
    r.Note("outer a");
    co_await NextFrame();
    for (int i = 0; i < inners; ++i) r.StartCoroutine(Inner(r, i));
    r.Note("outer b");
    co_await NextFrame();
    r.Note("outer c");
}

// Both waits last one second. At 0.25 s a frame the real one ends in frame 4 whatever the scale,
// while the game one needs 1 / (0.25 * timeScale) frames: 4 at scale 1, 2 at scale 2, 8 at scale
// 0.5, and no number of frames at scale 0.
TEST(Coroutine, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    struct Case {
        float timeScale;
        Lines resumed;  // frame numbers at 0.25 s of real time per frame
    };
    const Case cases[] = {
        {1.0f, {"A.real @4", "A.game @4"}},
        {2.0f, {"A.game @2", "A.real @4"}},
        {0.5f, {"A.real @4", "A.game @8"}},
        {0.0f, {"A.real @4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        Journal::Reset(kQuiet);
        Engine engine;
        auto* r = engine.CreateObject("A").AddComponent<Recorder>();
        engine.time().timeScale = c.timeScale;
        // The real wait starts first. At scale 1 both end in frame 4, and the expected order there
        // is the order of starting.
        r->StartCoroutine(AfterWait(*r, WaitForSecondsRealtime(1.0), "real"));
        r->StartCoroutine(AfterWait(*r, WaitForSeconds(1.0), "game"));

        // Twelve frames go past the slowest finite case, which resumes in frame 8.
        engine.RunFrames(12, 0.25f);

        EXPECT_EQ(Journal::Get().lines, c.resumed);
        // With time stopped the game wait is still pending, so one routine is left; otherwise both
        // have ended.
        EXPECT_EQ(engine.scheduler().runningCoroutines(), c.timeScale == 0 ? 1u : 0u);
    }
}

// Update raises the flag in frame 3 and the condition is tested after it, so "flag seen" falls
// between the marks of frames 3 and 4. The NextFrame that follows must not complete in that same
// pass, hence "next frame" after the mark of frame 4.
TEST(Coroutine, WaitUntilResumesInTheFrameTheConditionHoldsAndNextFrameInTheFollowingOne) {
    Journal::Reset(kQuiet);
    Engine engine;
    auto* r = engine.CreateObject("A").AddComponent<Recorder>();
    bool flag = false;
    // Or-ing with the old value keeps the flag raised after frame 3.
    r->on["Update"] = [&flag](Recorder& self) { flag = flag || self.engine().time().frameCount == 3; };
    r->StartCoroutine(UntilFlag(*r, flag));

    for (int frame = 1; frame <= 5; ++frame) {
        Journal::Mark("frame " + std::to_string(frame));
        engine.Step(0.1f);
    }

    EXPECT_EQ(Journal::Get().lines, (Lines{"A.waiting", "frame 1", "frame 2", "frame 3", "A.flag seen",
                                           "frame 4", "A.next frame", "frame 5"}));
}

// Each loop notes once on starting and once per frame. Stopping x by its id must leave y of the
// same component running, and stopping all of a's routines must leave z of b.
TEST(Coroutine, StopsOneRoutineByIdOrAllOfAComponent) {
    Journal::Reset(kQuiet);
    Engine engine;
    auto* a = engine.CreateObject("A").AddComponent<Recorder>();
    auto* b = engine.CreateObject("B").AddComponent<Recorder>();
    const CoroutineId x = a->StartCoroutine(Loop(*a, "x"));
    a->StartCoroutine(Loop(*a, "y"));
    b->StartCoroutine(Loop(*b, "z"));
    Journal::Mark("|");
    engine.Step(0.1f);

    a->StopCoroutine(x);
    Journal::Mark("|");
    engine.Step(0.1f);
    a->StopAllCoroutines();
    Journal::Mark("|");
    engine.Step(0.1f);

    EXPECT_EQ(Journal::Get().lines,
              (Lines{"A.x", "A.y", "B.z", "|", "A.x", "A.y", "B.z", "|", "A.y", "B.z", "|", "B.z"}));
    EXPECT_EQ(engine.scheduler().runningCoroutines(), 1u);
}

// Ticks must stop when the object, its parent or the component goes away or is deactivated, and
// must go on when the component is merely disabled.
TEST(Coroutine, EndsWithItsOwnersLifeButNotWithADisabledComponent) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Recorder&)> act;
        bool keepsRunning;
    };
    const Case cases[] = {
        {"object deactivated", [](Engine&, Recorder& r) { r.gameObject().SetActive(false); }, false},
        {"parent deactivated",
         [](Engine&, Recorder& r) { r.transform().parent()->gameObject().SetActive(false); }, false},
        {"object destroyed", [](Engine& e, Recorder& r) { e.Destroy(r.gameObject()); }, false},
        {"component destroyed", [](Engine& e, Recorder& r) { e.Destroy(r); }, false},
        {"component disabled", [](Engine&, Recorder& r) { r.SetEnabled(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal::Reset(kQuiet);
        Engine engine;
        GameObject& parent = engine.CreateObject("P");
        auto* r = engine.CreateObject("A", &parent.transform()).AddComponent<Recorder>();
        // Tells whether r may still be used after the frames below: in the two destroy cases the
        // pointer dangles by then.
        const Ref<Recorder> alive(r);
        r->StartCoroutine(Loop(*r, "tick"));
        engine.Step(0.1f);
        // Drops the ticks of the start and of the first frame. A routine that keeps running then
        // adds two in RunFrames and one in the step after reactivation, the three expected below.
        Journal::Get().lines.clear();

        c.act(engine, *r);
        engine.RunFrames(2, 0.1f);
        if (alive) {  // coming back does not resume a stopped routine
            parent.SetActive(true);
            r->gameObject().SetActive(true);
            engine.Step(0.1f);
        }

        if (c.keepsRunning)
            EXPECT_EQ(Journal::Get().lines, (Lines{"A.tick", "A.tick", "A.tick"}));
        else
            EXPECT_TRUE(Journal::Get().lines.empty());
        EXPECT_EQ(engine.scheduler().runningCoroutines(), c.keepsRunning ? 1u : 0u);
    }
}

// A refused start gives id 0. Since Loop notes before its first wait, the empty journal shows that
// its body was not entered at all.
TEST(Coroutine, CannotStartOnAnInactiveObject) {
    Journal::Reset(kQuiet);
    Engine engine;
    auto* r = engine.CreateObject("A").AddComponent<Recorder>();
    r->gameObject().SetActive(false);

    EXPECT_EQ(r->StartCoroutine(Loop(*r, "tick")), 0u);

    EXPECT_TRUE(
        engine.log().Contains("Coroutine couldn't be started because the game object 'A' is inactive!"));
    EXPECT_TRUE(Journal::Get().lines.empty());
    EXPECT_EQ(engine.scheduler().runningCoroutines(), 0u);
}

// In the first frame outer resumes and each inner runs up to its wait inside StartCoroutine, so
// all the "a" lines come before "outer b". The "b" lines must wait for the second frame, where
// outer, started earliest, resumes ahead of the inners.
TEST(Coroutine, RoutineStartsOthersThatRunAtOnceAndThenFromTheNextFrame) {
    constexpr int kInners = 9;  // enough to grow the scheduler's storage while it iterates
    Journal::Reset(kQuiet);
    Engine engine;
    auto* r = engine.CreateObject("A").AddComponent<Recorder>();
    r->StartCoroutine(Outer(*r, kInners));
    Journal::Mark("|");
    engine.Step(0.1f);
    Journal::Mark("|");
    engine.Step(0.1f);

    Lines expected{"A.outer a", "|"};
    for (int i = 0; i < kInners; ++i) expected.push_back("A.inner " + std::to_string(i) + " a");
    expected.insert(expected.end(), {"A.outer b", "|", "A.outer c"});
    for (int i = 0; i < kInners; ++i) expected.push_back("A.inner " + std::to_string(i) + " b");
    EXPECT_EQ(Journal::Get().lines, expected);
    EXPECT_EQ(engine.scheduler().runningCoroutines(), 0u);
}

}  // namespace
}  // namespace vm
