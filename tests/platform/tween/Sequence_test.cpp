// Sequences: where Append, Join, Insert, intervals and callbacks place their items, how nested
// tweens start from the value the previous step left, loops, completing, and what is refused.
#include "platform/tween/Sequence.h"

#include "platform/core/Engine.h"
#include "platform/tween/Tweens.h"
#include "tests/platform/tween/TweenProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm {
namespace {

using test::FloatTween;
using test::MakeProbe;
using test::ProbeTween;
using test::TweenProbe;
using Lines = std::vector<std::string>;

TEST(Sequence, JoinedTweenRunsAlongsideThePreviousOneSoTheSequenceEndsWithBoth) {
    Engine engine;
    Tweens& tweens = engine.Service<Tweens>();
    float y = 0;
    float alpha = 1;
    Lines journal;
    // Reads the engine clock when the callback runs, not when it is registered. Quarter-second
    // steps are exact in binary, so the printed times can be compared as strings.
    auto note = [&](const char* what) {
        journal.push_back(what + std::string("@") + std::to_string(engine.time().time));
    };
    Sequence& fade = tweens.NewSequence();
    fade.Append(FloatTween(tweens, y, -1100, 0.5f).SetEase(Ease::OutQuint))
        .Join(FloatTween(tweens, alpha, 0, 0.5f).OnComplete([&] { note("alpha done"); }))
        .OnComplete([&] { note("sequence done"); });
    // Join starts the second tween where the first one starts, so the length is the later of the
    // two ends, 0.5, and not the sum of 1.
    EXPECT_FLOAT_EQ(fade.Duration(), 0.5f);

    engine.Step(0.25f);
    EXPECT_NEAR(alpha, 0.25f, 1e-5);  // OutQuad halfway from 1 to 0
    // OutQuint halfway has covered 31/32 of the way, about -1065.6, which shows that the joined
    // tween keeps its own ease.
    EXPECT_LT(y, -1000);
    engine.Step(0.25f);
    // Both finish in the same step, and the nested tween has to report before the sequence that
    // holds it.
    EXPECT_EQ(journal, (Lines{"alpha done@0.500000", "sequence done@0.500000"}));
    EXPECT_FLOAT_EQ(y, -1100);
    EXPECT_FLOAT_EQ(alpha, 0);
}

TEST(Sequence, PlacesItemsWhereAppendJoinInsertAndIntervalsPutThem) {
    Engine engine;
    Tweens& tweens = engine.Service<Tweens>();
    float v[4] = {};
    Lines journal;
    // Returns a callback that owns a copy of the text, because the parameter is gone by the time
    // the callback runs. The journal and engine outlive it and are captured by reference.
    auto note = [&](std::string what) {
        return
            [&journal, &engine, what] { journal.push_back(what + "@" + std::to_string(engine.time().time)); };
    };
    // Item i writes v[i] and is named by letter, 0 being a. The explicit reference return matters:
    // plain deduction would drop the reference and return a copy of the tween instead of the one
    // the engine steps.
    auto item = [&](int i, float duration) -> Tween& {
        const std::string name(1, static_cast<char>('a' + i));
        return FloatTween(tweens, v[i], 1, duration)
            .OnStart(note(name + " starts"))
            .OnComplete(note(name + " ends"));
    };
    Sequence& s = tweens.NewSequence();
    s.Append(item(0, 1))                       // a: 0 .. 1
        .AppendInterval(0.5f)                  // nothing: 1 .. 1.5
        .Append(item(1, 1))                    // b: 1.5 .. 2.5
        .Join(item(2, 0.25f).SetDelay(0.25f))  // c: joins b's start, delayed: 1.75 .. 2
        .Insert(0.25f, item(3, 0.25f))         // d: 0.25 .. 0.5
        .AppendCallback(note("callback"))      // 2.5
        .OnComplete(note("done"));
    // Only appended items and intervals move the end here: 1 + 0.5 + 1 = 2.5. The joined c ends at
    // 2 and the inserted d at 0.5, both inside that span, and the callback takes no time.
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);

    for (int i = 0; i < 10; ++i) engine.Step(0.25f);
    // Callbacks see the clock at the end of the step that reaches them, so a, placed at 0, is
    // noted at 0.25 together with d. An item whose start falls exactly on a step's end starts in
    // that step, as b does at 1.5. At 2.5 the order is the end of b, then the callback, then the
    // sequence.
    EXPECT_EQ(journal, (Lines{"a starts@0.250000", "d starts@0.250000", "d ends@0.500000", "a ends@1.000000",
                              "b starts@1.500000", "c starts@1.750000", "c ends@2.000000", "b ends@2.500000",
                              "callback@2.500000", "done@2.500000"}));
}

// All three tweens are created while scale is 1, so each has to read its start value when its turn
// comes. Had the second kept 1 from its creation, its halfway point would be 0.85 and not 1.5 -
// 0.7 * 0.75 = 0.975.
TEST(Sequence, EachAppendedStepStartsFromWhereThePreviousOneLeftTheValue) {
    Engine engine;
    Tweens& tweens = engine.Service<Tweens>();
    float scale = 1;
    Sequence& pop = tweens.NewSequence();
    pop.Append(FloatTween(tweens, scale, 1.5f, 0.1f))
        .Append(FloatTween(tweens, scale, 0.8f, 0.12f))
        .Append(FloatTween(tweens, scale, 1.0f, 0.1f));
    EXPECT_FLOAT_EQ(pop.Duration(), 0.32f);
    // Taken before stepping, because the ref can still be asked whether the sequence is alive
    // after it has finished.
    const TweenRef ref = pop;

    struct Checkpoint {
        float step;
        float scale;
    };
    const Checkpoint checkpoints[] = {
        {0.05f, 1.375f},                   // OutQuad halfway from 1 to 1.5
        {0.05f, 1.5f},   {0.06f, 0.975f},  // halfway from 1.5 to 0.8
        {0.06f, 0.8f},   {0.1f, 1.0f},
    };
    for (const Checkpoint& c : checkpoints) {
        engine.Step(c.step);
        EXPECT_NEAR(scale, c.scale, 1e-4) << "at " << engine.time().time;
    }
    // The five steps add up to 0.32 only within float rounding, and the sequence still has to
    // count as finished.
    EXPECT_FALSE(ref);
}

TEST(Sequence, LoopsRestartFromTheStartOrPlayBackwards) {
    struct Case {
        const char* name;
        LoopType type;
        float x[8];  // every 0.25 s over both loops
        float y[8];
        int callbacks;  // of the callback at the end, which a yoyo passes once, at its turn
    };
    // One loop lasts 1 s, so the fourth value is the end of the first loop: it shows the end
    // values, not yet the restarted ones. At 1.25 s the restart row has y back at 0 although its
    // tween is not due yet, while the yoyo row has y halfway back from 2 and x still at 1 until y
    // has been undone.
    const Case cases[] = {
        {"restart", LoopType::Restart, {0.5f, 1, 1, 1, 0.5f, 1, 1, 1}, {0, 0, 1, 2, 0, 0, 1, 2}, 2},
        {"yoyo", LoopType::Yoyo, {0.5f, 1, 1, 1, 1, 1, 0.5f, 0}, {0, 0, 1, 2, 1, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Tweens& tweens = engine.Service<Tweens>();
        float x = 0;
        float y = 0;
        int callbacks = 0;
        int loopEnds = 0;
        int completes = 0;
        Sequence& s = tweens.NewSequence();
        s.Append(FloatTween(tweens, x, 1, 0.5f).SetEase(Ease::Linear))
            .Append(FloatTween(tweens, y, 2, 0.5f).SetEase(Ease::Linear))
            .AppendCallback([&] { ++callbacks; })
            .SetLoops(2, c.type)
            .OnStepComplete([&] { ++loopEnds; })
            .OnComplete([&] { ++completes; });
        for (int i = 0; i < 8; ++i) {
            engine.Step(0.25f);
            EXPECT_NEAR(x, c.x[i], 1e-4) << "at " << engine.time().time;
            EXPECT_NEAR(y, c.y[i], 1e-4) << "at " << engine.time().time;
        }
        EXPECT_EQ(callbacks, c.callbacks);
        // The last loop counts as a step too, so OnStepComplete fires once per loop and OnComplete
        // once for the whole sequence.
        EXPECT_EQ(loopEnds, 2);
        EXPECT_EQ(completes, 1);
    }
}

// Half a second in, only the first tween is running. Completing has to finish it, run the
// callback, then start and finish the second tween, in the order they were placed.
TEST(Sequence, KillWithCompleteRunsEveryItemToItsEndOnce) {
    Engine engine;
    Tweens& tweens = engine.Service<Tweens>();
    float a = 0;
    float b = 0;
    Lines journal;
    Sequence& s = tweens.NewSequence();
    s.Append(FloatTween(tweens, a, 1, 1))
        .AppendCallback([&] { journal.push_back("callback"); })
        .Append(FloatTween(tweens, b, 1, 1).OnComplete([&] { journal.push_back("b done"); }))
        .OnComplete([&] { journal.push_back("done"); });
    engine.Step(0.5f);
    s.Kill(true);
    // Checked before any further step: completing happens inside Kill itself.
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 1);
    // Runs beyond the 2 s the sequence would have lasted, so that a callback firing a second time
    // would show up in the journal.
    engine.RunFor(3);
    EXPECT_EQ(journal, (Lines{"callback", "b done", "done"}));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(Sequence, KillStopsItsNestedTweensWhereTheyAre) {
    Engine engine;
    Tweens& tweens = engine.Service<Tweens>();
    float a = 0;
    int completes = 0;
    Sequence& s = tweens.NewSequence();
    s.Append(FloatTween(tweens, a, 1, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; }));
    engine.Step(0.5f);
    s.Kill();
    engine.RunFor(2);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_EQ(completes, 0);
}

// The single step puts each tween in the state its refusal needs: `running` and `started` have
// begun, and `nested` already belongs to `other`.
TEST(Sequence, RefusesItemsOnceStartedAndTweensThatCannotJoin) {
    Engine engine;
    Tweens& tweens = engine.Service<Tweens>();
    float x = 0;
    Sequence& running = tweens.NewSequence();
    running.Append(FloatTween(tweens, x, 1, 1));
    Tween& started = FloatTween(tweens, x, 1, 1);
    Sequence& other = tweens.NewSequence();
    Tween& nested = FloatTween(tweens, x, 1, 1);
    other.Append(nested);
    engine.Step(0.1f);

    // Accepting these would make the sequence 1 + 5 + 3 = 9 s long. A refused call still returns
    // the sequence, so the chain goes on and both refusals are logged.
    running.Append(FloatTween(tweens, x, 1, 5)).AppendInterval(3);
    EXPECT_FLOAT_EQ(running.Duration(), 1);
    EXPECT_TRUE(engine.log().Contains("Append ignored: the sequence already started"));
    EXPECT_TRUE(engine.log().Contains("AppendInterval ignored"));

    Sequence& fresh = tweens.NewSequence();
    // One chain covers three separate reasons for refusal. The duration of 0 below proves that
    // none of the three was added.
    fresh.Append(started).Append(nested).Append(fresh);
    EXPECT_FLOAT_EQ(fresh.Duration(), 0);
    EXPECT_TRUE(engine.log().Contains("the tween already started"));
    EXPECT_TRUE(engine.log().Contains("the tween is already inside a sequence"));
    EXPECT_TRUE(engine.log().Contains("a sequence cannot contain itself"));
}

// An endless item would give the sequence an endless duration, so the loop count is cut to one and
// a message is logged. After 1 s x has to be 1, the end of the first yoyo loop; a second loop
// would have brought it back to 0.
TEST(Sequence, InfiniteLoopInsideASequencePlaysOnce) {
    Engine engine;
    Tweens& tweens = engine.Service<Tweens>();
    float x = 0;
    int completes = 0;
    Sequence& s = tweens.NewSequence();
    s.Append(FloatTween(tweens, x, 1, 0.5f).SetLoops(-1, LoopType::Yoyo)).OnComplete([&] { ++completes; });
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    EXPECT_TRUE(engine.log().Contains("an infinite loop inside a sequence plays once"));
    engine.RunFor(1);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_EQ(completes, 1);
}

TEST(Sequence, DropsANestedTweenWhoseTargetIsDestroyedAndPlaysTheRest) {
    Engine engine;
    Tweens& tweens = engine.Service<Tweens>();
    TweenProbe& probe = MakeProbe(engine);
    int writes = 0;
    int probeCallbacks = 0;
    float y = 0;
    int completes = 0;
    Sequence& s = tweens.NewSequence();
    s.Append(ProbeTween(tweens, probe, writes, 1, 1).OnComplete([&] { ++probeCallbacks; }))
        .Join(FloatTween(tweens, y, 1, 1))
        .OnComplete([&] { ++completes; });
    engine.Step(0.25f);
    engine.Destroy(probe.gameObject());
    engine.Step(0.25f);
    // Read after a step because the destroyed object stays until the end of that frame, so its
    // tween may still write during it.
    const int writesAtDestroy = writes;

    engine.RunFor(1);
    EXPECT_EQ(writes, writesAtDestroy);
    EXPECT_EQ(probeCallbacks, 0);
    // The joined tween goes on to its end and the sequence completes: losing one item neither
    // stops nor fails the others.
    EXPECT_FLOAT_EQ(y, 1);
    EXPECT_EQ(completes, 1);
}

TEST(Sequence, RealTimeSequencePlaysWhileTheGameIsPausedAndAGameTimeOneWaits) {
    Engine engine;
    Tweens& tweens = engine.Service<Tweens>();
    float shown = 0;
    float hidden = 1;
    Sequence& show = tweens.NewSequence();
    // Set on the sequence alone. The nested tween has no clock setting of its own and follows the
    // one of the sequence that plays it.
    show.Append(FloatTween(tweens, shown, 1, 0.3f)).SetUpdate(true);
    Sequence& hide = tweens.NewSequence();
    hide.Append(FloatTween(tweens, hidden, 0, 0.5f));

    // Paused before the first step, so the game-time sequence has not moved at all when the pause
    // ends and then needs its full 0.5 s.
    engine.time().timeScale = 0;
    engine.RunFor(1);
    EXPECT_FLOAT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(hidden, 1);
    engine.time().timeScale = 1;
    engine.RunFor(1);
    EXPECT_FLOAT_EQ(hidden, 0);
}

// Once appended, the inner sequence must no longer be stepped by the engine as well. If it were, x
// would already be 1 after the first half second, when it should still be exactly 0.
TEST(Sequence, NestedSequencePlaysOnItsParentsTime) {
    Engine engine;
    Tweens& tweens = engine.Service<Tweens>();
    float x = 0;
    Lines journal;
    Sequence& inner = tweens.NewSequence();
    inner.Append(FloatTween(tweens, x, 1, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { journal.push_back("inner@" + std::to_string(engine.time().time)); })
        .Append(FloatTween(tweens, x, 2, 0.5f).SetEase(Ease::Linear));
    Sequence& outer = tweens.NewSequence();
    outer.AppendInterval(0.5f).Append(inner);
    EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);

    engine.Step(0.5f);
    EXPECT_EQ(x, 0);
    // Takes the inner sequence from 0 to 0.75 in one step: the first tween finishes at 1, the
    // callback runs, and the second tween starts from that 1 and gets halfway to 2. The callback's
    // place is at 1.0 on the outer timeline, but it is journaled at 1.25, where the step ended.
    engine.Step(0.75f);
    EXPECT_NEAR(x, 1.5f, 1e-5);
    engine.Step(0.25f);
    EXPECT_FLOAT_EQ(x, 2);
    EXPECT_EQ(journal, (Lines{"inner@1.250000"}));
}

}  // namespace
}  // namespace vm
