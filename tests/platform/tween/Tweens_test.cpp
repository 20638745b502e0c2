// Single-value tweens as the engine steps them: eases over time, delays and start values, game
// and real time, loops, kills, dead targets and callbacks that change the tween list mid-step.
#include "platform/tween/Tweens.h"

#include "platform/core/Engine.h"
#include "tests/platform/tween/TweenProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace vm {
namespace {

using test::FloatTween;
using test::MakeProbe;
using test::ProbeTween;
using test::TweenProbe;

constexpr float kFrame = 1.0f / 60.0f;

TEST(Tweens, FloatTweenFollowsItsEaseAtAQuarterHalfAndEnd) {
    struct Case {
        const char* name;
        std::optional<Ease> ease;  // none: the default ease
        float quarter;
        float half;
    };
    // Each value is the curve at 0.25 or 0.5 times the end value 10: the default gives 1 - 0.75² =
    // 0.4375 and so 4.375, and InOutCubic gives 4 * 0.25³ = 0.0625 and so 0.625.
    const Case cases[] = {
        {"default (OutQuad)", std::nullopt, 4.375f, 7.5f},
        {"Linear", Ease::Linear, 2.5f, 5.0f},
        {"OutBounce", Ease::OutBounce, 4.7265625f, 7.65625f},
        {"InOutCubic", Ease::InOutCubic, 0.625f, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        float x = 0;
        int completes = 0;
        Tween& tween = FloatTween(engine.Service<Tweens>(), x, 10, 1).OnComplete([&] { ++completes; });
        // Skipped for the first case, so that the tween keeps whatever ease it was created with.
        if (c.ease) tween.SetEase(*c.ease);
        // The test looks at the tween only through this ref from here on, because a finished tween
        // is released and the ref then turns false.
        const TweenRef ref = tween;

        engine.Step(0.25f);
        EXPECT_NEAR(x, c.quarter, 1e-4);
        engine.Step(0.25f);
        EXPECT_NEAR(x, c.half, 1e-4);
        EXPECT_TRUE(ref);
        engine.Step(0.5f);
        EXPECT_FLOAT_EQ(x, 10);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(ref);
    }
}

TEST(Tweens, GameTimeTweenStandsStillAtTimeScaleZeroWhileARealTimeOnePlays) {
    Engine engine;
    Tweens& tweens = engine.Service<Tweens>();
    TweenProbe& game = MakeProbe(engine, "Game");
    TweenProbe& real = MakeProbe(engine, "Real");
    int gameWrites = 0;
    int realWrites = 0;
    ProbeTween(tweens, game, gameWrites, 1, 0.5f);
    ProbeTween(tweens, real, realWrites, 1, 0.5f).SetUpdate(true);

    engine.time().timeScale = 0;
    // Twice the length of the real-time tween, so that one is over and gone, and the single tween
    // still active is the waiting one.
    engine.RunFor(1);
    EXPECT_EQ(gameWrites, 0);  // not even started
    EXPECT_FLOAT_EQ(real.value, 1);
    EXPECT_EQ(tweens.ActiveCount(), 1u);

    engine.time().timeScale = 1;
    // The paused second must not count. Half of the 0.5 s duration has passed since the game
    // resumed, giving 1 - 0.5² = 0.75.
    engine.Step(0.25f);
    EXPECT_NEAR(game.value, 0.75f, 1e-5);  // OutQuad halfway
}

TEST(Tweens, StartsFromTheValueItFindsWhenItsDelayEnds) {
    Engine engine;
    Tweens& tweens = engine.Service<Tweens>();
    TweenProbe& probe = MakeProbe(engine);
    int writes = 0;
    ProbeTween(tweens, probe, writes, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);

    engine.Step(0.25f);
    EXPECT_EQ(writes, 0);  // untouched while waiting
    // Changed during the delay to tell the two possible start values apart: halfway to 10 is 7
    // from this 4, but would be 5 from the 0 found at creation.
    probe.value = 4;
    engine.Step(0.25f);
    // The delay ends exactly at this step, so the tween is at its very beginning and must leave
    // the value at 4.
    EXPECT_FLOAT_EQ(probe.value, 4);
    engine.Step(0.5f);
    EXPECT_FLOAT_EQ(probe.value, 7);
    engine.Step(0.5f);
    EXPECT_FLOAT_EQ(probe.value, 10);
}

TEST(Tweens, ZeroDurationTweenCompletesOnItsFirstStep) {
    Engine engine;
    float x = 0;
    int completes = 0;
    FloatTween(engine.Service<Tweens>(), x, 5, 0).OnComplete([&] { ++completes; });
    // Even with no duration nothing is written on creation. The end value arrives with the first
    // step, which leaves the caller time to add settings and callbacks.
    EXPECT_EQ(x, 0);
    engine.Step(kFrame);
    EXPECT_EQ(x, 5);
    engine.RunFrames(3);
    EXPECT_EQ(completes, 1);
}

TEST(Tweens, LoopsEndWhereTheirTypeLeavesThemAndCompleteOnce) {
    struct Case {
        int loops;
        LoopType type;
        float atOneAndAQuarter;  // a quarter into the second loop
        float end;
    };
    // An even number of yoyo loops ends at the start value and an odd number at the end value. A
    // quarter into the second loop, restart is going up again at 2.5 and yoyo is coming down at
    // 7.5.
    const Case cases[] = {
        {3, LoopType::Restart, 2.5f, 10},
        {2, LoopType::Yoyo, 7.5f, 0},
        {3, LoopType::Yoyo, 7.5f, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loops) + (c.type == LoopType::Yoyo ? " yoyo" : " restart"));
        Engine engine;
        float x = 0;
        int steps = 0;
        int completes = 0;
        Tween& tween = FloatTween(engine.Service<Tweens>(), x, 10, 1)
                           .SetEase(Ease::Linear)
                           .SetLoops(c.loops, c.type)
                           .OnStepComplete([&] { ++steps; })
                           .OnComplete([&] { ++completes; });
        // Duration counts all the loops, not a single one.
        EXPECT_FLOAT_EQ(tween.Duration(), static_cast<float>(c.loops));

        for (int i = 0; i < 5; ++i) engine.Step(0.25f);
        EXPECT_NEAR(x, c.atOneAndAQuarter, 1e-4);
        EXPECT_EQ(steps, 1);
        // Goes five quarter steps past the end, so that an extra loop or a repeated completion
        // would be counted.
        for (int i = 0; i < 4 * c.loops; ++i) engine.Step(0.25f);
        EXPECT_FLOAT_EQ(x, c.end);
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completes, 1);
    }
}

TEST(Tweens, InfiniteYoyoIsBackAtTheStartAfterTwoLoopLengths) {
    Engine engine;
    Tweens& tweens = engine.Service<Tweens>();
    float x = 2;
    int completes = 0;
    const TweenRef ref =
        FloatTween(tweens, x, 6, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
            ++completes;
        });
    EXPECT_TRUE(std::isinf(ref->Duration()));

    // The turn itself is visible: at 0.5 s the value is exactly the end, 6, and it is back at 2
    // after 1 s.
    const float expected[] = {4, 6, 4, 2, 4};
    for (float e : expected) {
        engine.Step(0.25f);
        EXPECT_NEAR(x, e, 1e-4);
    }
    engine.RunFor(30);
    EXPECT_TRUE(ref);
    EXPECT_EQ(completes, 0);
}

TEST(Tweens, KillLeavesTheValueOrJumpsToTheEndWhenCompleting) {
    struct Case {
        const char* name;
        int loops;
        float playFor;
        bool complete;
        float after;
        int completes;
    };
    // The endless case is halfway through its second loop when killed, so completing it takes the
    // value to that loop's end, 10. This also shows that SetLoops restarts when no type is given,
    // since the second loop of a yoyo would end at 0.
    const Case cases[] = {
        {"kill", 1, 0.5f, false, 5, 0},
        {"kill and complete", 1, 0.5f, true, 10, 1},
        {"complete an infinite loop", -1, 1.5f, true, 10, 1},  // ends its current loop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        TweenProbe& probe = MakeProbe(engine);
        int writes = 0;
        int completes = 0;
        const TweenRef ref = ProbeTween(engine.Service<Tweens>(), probe, writes, 10, 1)
                                 .SetEase(Ease::Linear)
                                 .SetLoops(c.loops)
                                 .OnComplete([&] { ++completes; });
        engine.Step(c.playFor);
        // An assertion, because the values checked after the kill mean nothing unless the tween
        // was halfway.
        ASSERT_NEAR(probe.value, 5, 1e-4);

        ref.Kill(c.complete);
        // Kill takes effect at once: the ref is dead and the value final before the engine steps
        // again.
        EXPECT_FALSE(ref);
        EXPECT_FLOAT_EQ(probe.value, c.after);
        // Taken after the kill, so that the write made by completing is included and any later one
        // is an error.
        const int writesAtKill = writes;
        engine.RunFor(2);
        EXPECT_EQ(writes, writesAtKill);
        EXPECT_EQ(completes, c.completes);
    }
}

TEST(Tweens, TweenOfADestroyedTargetStopsWithoutTouchingItOrCallingBack) {
    Engine engine;
    Tweens& tweens = engine.Service<Tweens>();
    TweenProbe& probe = MakeProbe(engine);
    int writes = 0;
    int callbacks = 0;
    const TweenRef ref =
        ProbeTween(tweens, probe, writes, 1, 1).OnUpdate([&] { ++callbacks; }).OnComplete([&] {
            ++callbacks;
        });
    engine.Step(0.25f);
    engine.Destroy(probe.gameObject());
    engine.Step(kFrame);  // the object goes at the end of this frame
    // Counted only now because the tween may still write and call back during the frame in which
    // its object is destroyed.
    const int writesAtDestroy = writes;
    const int callbacksAtDestroy = callbacks;

    engine.RunFor(2);  // writing into the freed probe would trip the address sanitizer
    EXPECT_EQ(writes, writesAtDestroy);
    EXPECT_EQ(callbacks, callbacksAtDestroy);
    EXPECT_FALSE(ref);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// The three tweens take their turns in the order they were created. In the first step `first`
// kills `later` before it has written anything, and the last one writes z once and then kills
// itself from its own callback. The list must survive both changes while it is being walked.
TEST(Tweens, CallbacksMayStartAndKillTweensDuringTheStep) {
    Engine engine;
    Tweens& tweens = engine.Service<Tweens>();
    float x = 0;
    float y = 0;
    float z = 0;
    int selfUpdates = 0;
    TweenRef chained;
    Tween& first = FloatTween(tweens, x, 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        chained = FloatTween(tweens, y, 1, 0.5f).SetEase(Ease::Linear);
    });
    const TweenRef later = FloatTween(tweens, z, 1, 1);
    // Added last because it needs `later`, which has to be created after `first` in order to come
    // after it in the step.
    first.OnUpdate([&] { later.Kill(); });  // before `later` has had its turn in this step
    TweenRef self;
    // The callback captures `self` by reference, so it sees the ref assigned here even though the
    // ref was still empty when the callback was written.
    self = FloatTween(tweens, z, 1, 1).OnUpdate([&] {
        ++selfUpdates;
        self.Kill();
    });

    engine.Step(0.25f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FALSE(later);
    engine.Step(0.25f);
    EXPECT_FLOAT_EQ(x, 1);
    ASSERT_TRUE(chained);
    EXPECT_EQ(y, 0);  // a tween made during the step plays from the next one
    engine.Step(0.25f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    engine.Step(0.25f);
    EXPECT_FLOAT_EQ(y, 1);
    EXPECT_FALSE(chained);
    EXPECT_EQ(selfUpdates, 1);
    // 1 - 0.75² = 0.4375. Had `later` written first, the self-killing tween would have started
    // from 0.4375 and ended up at about 0.684.
    EXPECT_NEAR(z, 1 - 0.75f * 0.75f, 1e-5);  // only the self-killing tween's one OutQuad write
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(Tweens, ACallbackThatReplacesOrClearsItselfKeepsThatChange) {
    struct Case {
        const char* name;
        // A plain function pointer, so the cases cannot capture anything and are handed the tween
        // and the journal as arguments.
        void (*change)(const TweenRef& self, std::vector<std::string>& calls);
        std::vector<std::string> expected;  // over three steps
    };
    const Case cases[] = {
        {"keeps itself", [](const TweenRef&, std::vector<std::string>&) {}, {"first", "first", "first"}},
        {"replaces itself",
         [](const TweenRef& self, std::vector<std::string>& calls) {
             // Capturing a reference parameter by reference binds to the vector in the test, so
             // the new callback stays valid after this function has returned.
             self->OnUpdate([&calls] { calls.push_back("second"); });
         },
         {"first", "second", "second"}},
        {"clears itself",
         [](const TweenRef& self, std::vector<std::string>&) { self->OnUpdate(nullptr); },
         {"first"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        float x = 0;
        std::vector<std::string> calls;
        Tween& tween = FloatTween(engine.Service<Tweens>(), x, 1, 1);
        const TweenRef self = tween;
        // The callback is swapped out while it is still running. The running one must stay alive
        // until it returns, and it must not be put back afterwards, which would show as "first" in
        // all three steps.
        tween.OnUpdate([&] {
            calls.push_back("first");
            c.change(self, calls);
        });
        // Stops at 0.75 s of a 1 s tween, so each step has a live tween to update.
        for (int i = 0; i < 3; ++i) engine.Step(0.25f);
        EXPECT_EQ(calls, c.expected);
    }
}

TEST(Tweens, RefStaysDeadWhenItsSlotIsReused) {
    Engine engine;
    Tweens& tweens = engine.Service<Tweens>();
    float x = 0;
    const TweenRef done = FloatTween(tweens, x, 1, 0.25f);
    engine.Step(0.25f);
    EXPECT_FALSE(done);

    // The new tween may take the place the finished one left, so a ref has to recognise its own
    // tween and not just the place it pointed to.
    const TweenRef next = FloatTween(tweens, x, 2, 1);
    EXPECT_FALSE(done);
    EXPECT_TRUE(next);
}

TEST(Tweens, KillTweensOfKillsOnlyThatTargetsTweens) {
    Engine engine;
    Tweens& tweens = engine.Service<Tweens>();
    TweenProbe& a = MakeProbe(engine, "A");
    TweenProbe& b = MakeProbe(engine, "B");
    int writesA = 0;
    int writesB = 0;
    float other = 0;
    ProbeTween(tweens, a, writesA, 1, 1);
    // Writes a float of the test, yet counts as one of a's tweens: what matters for KillTweensOf
    // is the target set here, not the value written.
    FloatTween(tweens, other, 1, 1).SetTarget(a);
    ProbeTween(tweens, b, writesB, 1, 1);
    engine.Step(0.25f);

    EXPECT_EQ(tweens.KillTweensOf(a), 2);
    EXPECT_FALSE(tweens.IsTweening(a));
    EXPECT_TRUE(tweens.IsTweening(b));
    const float aAtKill = a.value;
    engine.Step(0.25f);
    EXPECT_EQ(a.value, aAtKill);
    // One write for each of the two steps: killing the tweens of `a` costs `b` neither a write nor
    // a step.
    EXPECT_EQ(writesB, 2);
}

TEST(Tweens, EachEngineStepsOnlyItsOwnTweens) {
    Engine first;
    Engine second;  // now the current engine
    float x = 0;
    // Names its engine explicitly, since the engine created last is the current one and would be
    // the wrong owner here.
    FloatTween(Tweens::Of(first), x, 1, 0.5f).SetEase(Ease::Linear);
    second.Step(0.25f);
    EXPECT_EQ(x, 0);
    first.Step(0.25f);
    EXPECT_FLOAT_EQ(x, 0.5f);
}

}  // namespace
}  // namespace vm
