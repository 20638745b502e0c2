// Delayed calls by name: game-time delays, repetition, cancelling, unknown names, dead targets.
#include "platform/core/Scheduler.h"

#include "tests/platform/core/Recorder.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::Journal;
using test::Lines;
using test::Recorder;

// Drives delayed calls with fixed frame steps and compares the journal that Recorder writes. Each
// test resets the journal with the frame callbacks silenced, queues calls by operation name and
// steps the engine, so the lines left are the delayed calls in the order they ran. Most steps are
// 0.25 or 0.375 seconds, which binary floats hold exactly, so due times and printed times can be
// compared without a tolerance.
constexpr std::initializer_list<const char*> kFrameCallbacks = {
    "Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI", "OnDisable", "OnDestroy"};

// Names to leave out of the journal; `more` adds operations whose runs a test counts by itself.
std::set<std::string> Quiet(std::initializer_list<const char*> more = {}) {
    std::set<std::string> s(kFrameCallbacks.begin(), kFrameCallbacks.end());
    s.insert(more.begin(), more.end());
    return s;
}

/// Journals the game time at which `op` runs instead of the op's own line.
void NoteTimeOf(Recorder& r, const std::string& op) {
    // Has to come after Journal::Reset, which replaces the ignored set. It suits operations
    // without an argument: Say and Count note themselves with their argument attached, so their
    // bare names would not match.
    Journal::Get().ignored.insert(op);
    r.on[op] = [op](Recorder& self) {
        Journal::Mark(op + " at " + fmt::format("{}", self.engine().time().time));
    };
}

TEST(Scheduler, InvokeRunsAfterTheDelayInGameTimeAndWaitsWhileTimeIsStopped) {
    Journal::Reset(Quiet());
    Engine engine;
    auto* r = engine.CreateObject("A").AddComponent<Recorder>();
    NoteTimeOf(*r, "Ping");
    r->Invoke("Ping", 1.0f);

    engine.time().timeScale = 0;
    // Ten frames of 0.25 s are 2.5 s, well past the delay of 1 s, yet the call stays pending
    // because game time stands still.
    engine.RunFrames(10, 0.25f);
    EXPECT_TRUE(r->IsInvoking("Ping"));
    engine.time().timeScale = 1;
    // Three frames reach 0.75 s, one short of the due time.
    engine.RunFrames(3, 0.25f);
    EXPECT_TRUE(Journal::Get().lines.empty());
    // The first of these frames reaches 1 s and runs the call; the second shows that it does not
    // run again.
    engine.RunFrames(2, 0.25f);

    EXPECT_EQ(Journal::Get().lines, (Lines{"Ping at 1"}));
    EXPECT_FALSE(r->IsInvoking("Ping"));
}

TEST(Scheduler, InvokeRepeatingKeepsItsRateUntilCancelled) {
    Journal::Reset(Quiet());
    Engine engine;
    auto* r = engine.CreateObject("A").AddComponent<Recorder>();
    NoteTimeOf(*r, "Ping");
    r->InvokeRepeating("Ping", 1.0f, 1.0f);

    // Frames of 0.375 s do not divide the rate: each call runs in the first frame at or after its
    // due time, and lateness does not push the later calls back.
    engine.RunFor(12.0f, 0.375f);
    EXPECT_TRUE(r->IsInvoking("Ping"));
    r->CancelInvoke("Ping");
    engine.RunFor(3.0f, 0.375f);

    // The call due at 2 falls between the frames at 1.875 and 2.25 and runs at 2.25; the one due
    // at 3 meets a frame exactly. Counting each interval from the late call instead would put the
    // third one at 3.375.
    EXPECT_EQ(Journal::Get().lines, (Lines{"Ping at 1.125", "Ping at 2.25", "Ping at 3", "Ping at 4.125",
                                           "Ping at 5.25", "Ping at 6", "Ping at 7.125", "Ping at 8.25",
                                           "Ping at 9", "Ping at 10.125", "Ping at 11.25", "Ping at 12"}));
    EXPECT_FALSE(r->IsInvoking("Ping"));
}

TEST(Scheduler, InvokeRepeatingFasterThanTheFramesRunsOncePerFrame) {
    Journal::Reset(Quiet({"Ping"}));
    Engine engine;
    auto* r = engine.CreateObject("A").AddComponent<Recorder>();
    int calls = 0;
    r->on["Ping"] = [&calls](Recorder&) { ++calls; };
    // Two or three due times fall into each frame of 0.25 s, but they are not made up for: four
    // frames give four calls. The hook counts them although the journal ignores the name.
    r->InvokeRepeating("Ping", 0, 0.1f);

    engine.RunFrames(4, 0.25f);

    EXPECT_EQ(calls, 4);
}

TEST(Scheduler, CancelInvokeByNameOrAll) {
    struct Case {
        const char* name;
        std::function<void(Recorder&)> cancel;
        Lines calls;
        bool pingPending;
        bool countPending;
    };
    const Case cases[] = {
        {"none", [](Recorder&) {}, {"A.Ping", "A.Count:0"}, true, true},
        {"by name", [](Recorder& r) { r.CancelInvoke("Ping"); }, {"A.Count:0"}, false, true},
        {"unknown name", [](Recorder& r) { r.CancelInvoke("Nope"); }, {"A.Ping", "A.Count:0"}, true, true},
        {"all", [](Recorder& r) { r.CancelInvoke(); }, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal::Reset(Quiet());
        Engine engine;
        auto* r = engine.CreateObject("A").AddComponent<Recorder>();
        auto* other = engine.CreateObject("B").AddComponent<Recorder>();
        r->Invoke("Ping", 0.5f);
        // Invoke passes no argument, so Count reads 0 and journals "Count:0".
        r->Invoke("Count", 0.75f);
        // Due after the 1 s that the test runs, so it stays out of the compared lines.
        other->Invoke("Ping", 2.0f);  // cancelling A's calls leaves B's

        c.cancel(*r);

        // Checked before any frame runs, so a false here comes from the cancel and not from a call
        // that has already run.
        EXPECT_EQ(r->IsInvoking("Ping"), c.pingPending);
        EXPECT_EQ(r->IsInvoking("Count"), c.countPending);
        EXPECT_TRUE(other->IsInvoking("Ping"));
        engine.RunFor(1.0f, 0.25f);
        EXPECT_EQ(Journal::Get().lines, c.calls);
    }
}

TEST(Scheduler, CancelFromADelayedCallReachesCallsDueInTheSameFrame) {
    Journal::Reset(Quiet());
    Engine engine;
    auto* r = engine.CreateObject("A").AddComponent<Recorder>();
    r->on["Ping"] = [](Recorder& self) {
        self.CancelInvoke("Count");
        self.CancelInvoke("Ping");  // its own repeat too
    };
    // All three calls are due at 0.5 s and run in the order they were queued. Ping comes first and
    // cancels Count, which is already due; Say still runs, so the cancel does not end the rest of
    // the frame's calls.
    r->InvokeRepeating("Ping", 0.5f, 0.5f);
    r->Invoke("Count", 0.5f);
    r->Invoke("Say", 0.5f);

    // Two seconds, enough for four runs of Ping if cancelling its own repeat had no effect.
    engine.RunFrames(8, 0.25f);

    EXPECT_EQ(Journal::Get().lines, (Lines{"A.Ping", "A.Say:"}));
    EXPECT_EQ(engine.scheduler().pendingCalls(), 0u);
}

TEST(Scheduler, InvokeOfAnUnknownNameIsLoggedAndDoesNothing) {
    Journal::Reset(Quiet());
    Engine engine;
    auto* r = engine.CreateObject("A").AddComponent<Recorder>();

    r->Invoke("Nope", 0);
    r->InvokeRepeating("Nope", 0, 1);
    engine.RunFrames(3);

    // One line for each of the two attempts, the single call and the repeating one.
    EXPECT_EQ(engine.log().Count("Trying to Invoke method: Recorder.Nope couldn't be called."), 2u);
    EXPECT_FALSE(r->IsInvoking("Nope"));
    EXPECT_EQ(engine.scheduler().pendingCalls(), 0u);
    EXPECT_TRUE(Journal::Get().lines.empty());
}

TEST(Scheduler, CallToADestroyedComponentIsSkipped) {
    struct Case {
        const char* name;
        bool destroyObject;
        bool sameFrame;  // destroyed in the Update of the frame the call is due
    };
    // Covers both ways a target can go, by itself or with its object, each before the due frame
    // and within it.
    const Case cases[] = {
        {"component, earlier frame", false, false},
        {"component, same frame", false, true},
        {"object, earlier frame", true, false},
        {"object, same frame", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal::Reset(Quiet());
        Engine engine;
        auto* target = engine.CreateObject("T").AddComponent<Recorder>();
        auto* killer = engine.CreateObject("K").AddComponent<Recorder>();
        target->Invoke("Ping", 0.5f);
        auto destroy = [&c, target](Recorder& k) {
            if (c.destroyObject)
                k.engine().Destroy(target->gameObject());
            else
                k.engine().Destroy(*target);
        };
        // The call is due at 0.5 s, in the second step. The hook is set after the first step, so
        // the destroy happens in the Update of the due frame itself.
        if (c.sameFrame) {
            engine.Step(0.25f);
            killer->on["Update"] = [destroy](Recorder& k) {
                destroy(k);
                // Keeps later frames from destroying the target again through a pointer that may
                // no longer be valid. Erasing the running hook is fine because Recorder::Note
                // calls a copy.
                k.on.erase("Update");
            };
            engine.Step(0.25f);
        } else {
            destroy(*killer);
            engine.Step(0.25f);
        }
        // Runs past the due time in every row, so a call that was kept would show in the journal.
        engine.RunFrames(4, 0.25f);

        EXPECT_TRUE(Journal::Get().lines.empty());
        EXPECT_EQ(engine.scheduler().pendingCalls(), 0u);
    }
}

TEST(Scheduler, InvokeFromADelayedCallForNowRunsInTheNextFrame) {
    Journal::Reset(Quiet());
    Engine engine;
    auto* r = engine.CreateObject("A").AddComponent<Recorder>();
    // Queues itself again with no delay. If new calls joined the pass that is running, this would
    // never end.
    r->on["Ping"] = [](Recorder& self) { self.Invoke("Ping", 0); };
    r->Invoke("Ping", 0);

    engine.Step(0.25f);
    // Separates the two frames in the journal, which shows that each ran the call once.
    Journal::Mark("|");
    engine.Step(0.25f);

    EXPECT_EQ(Journal::Get().lines, (Lines{"A.Ping", "|", "A.Ping"}));
}

}  // namespace
}  // namespace vm
