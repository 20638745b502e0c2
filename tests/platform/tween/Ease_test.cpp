// The named easing curves against values worked out by hand from Penner's equations.
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vm {
namespace {

// Listed by hand, so a curve added to Ease is covered by the endpoint test only once it is entered
// here too.
constexpr Ease kAll[] = {
    Ease::Linear,       Ease::InSine,  Ease::OutSine,  Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad,    Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart,   Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,    Ease::InCirc,  Ease::OutCirc,  Ease::InOutCirc,  Ease::InElastic, Ease::OutElastic,
    Ease::InOutElastic, Ease::InBack,  Ease::OutBack,  Ease::InOutBack,  Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce,
};

// The tolerance is tight enough to catch a bare formula that misses its ends: 2^(10(t - 1)) gives
// about 0.00098 at t = 0, where InExpo has to return 0.
TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease e : kAll) {
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6);
    }
}

TEST(Ease, MatchesKnownValues) {
    struct Case {
        Ease ease;
        float t;
        double expected;
        // Left empty, the curve uses its default overshoot, amplitude and period. The InBack row
        // with overshoot 3 works out as t²((s + 1)t - s) = 0.25 * (4 * 0.5 - 3) = -0.25.
        EaseParams params = {};
    };
    // The InOut rows at 0.25 are half the In curve at 0.5, as with InOutBounce: (1 - 0.765625) / 2
    // = 0.1171875. InOutBack breaks that pattern because its overshoot is first multiplied by
    // 1.525, giving -0.0996818 instead of half of -0.0876975.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5)},
        {Ease::InOutSine, 0.25f, (1 - std::sqrt(0.5)) / 2},
        {Ease::InQuad, 0.5f, 0.25},
        {Ease::OutQuad, 0.5f, 0.75},
        {Ease::OutQuad, 0.25f, 0.4375},
        {Ease::InOutQuad, 0.25f, 0.125},
        {Ease::InOutQuad, 0.75f, 0.875},
        {Ease::InCubic, 0.5f, 0.125},
        {Ease::OutCubic, 0.5f, 0.875},
        {Ease::InOutCubic, 0.25f, 0.0625},
        {Ease::InOutCubic, 0.75f, 0.9375},
        {Ease::InQuart, 0.5f, 0.0625},
        {Ease::OutQuart, 0.5f, 0.9375},
        {Ease::InOutQuart, 0.25f, 0.03125},
        {Ease::InQuint, 0.5f, 0.03125},
        {Ease::OutQuint, 0.5f, 0.96875},
        {Ease::InOutQuint, 0.25f, 0.015625},
        {Ease::InOutQuint, 0.75f, 0.984375},
        {Ease::InExpo, 0.5f, 0.03125},
        {Ease::OutExpo, 0.5f, 0.96875},
        {Ease::InOutExpo, 0.25f, 0.015625},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75)},
        {Ease::InOutCirc, 0.25f, (1 - std::sqrt(0.75)) / 2},
        // amplitude 1, period 0.3: the sine term lands on sin(5π/6) = sin(π/6) = 1/2
        {Ease::InElastic, 0.5f, -0.015625},
        {Ease::OutElastic, 0.5f, 1.015625},
        // overshoot 1.70158
        {Ease::InBack, 0.5f, -0.0876975},
        {Ease::OutBack, 0.5f, 1.0876975},
        {Ease::InOutBack, 0.25f, -0.0996818},
        {Ease::InOutBack, 0.75f, 1.0996818},
        {Ease::InBack, 0.5f, -0.25, {.overshootOrAmplitude = 3}},
        {Ease::OutBounce, 0.25f, 0.47265625},
        {Ease::OutBounce, 0.5f, 0.765625},
        {Ease::OutBounce, 0.9f, 0.988125},
        {Ease::InBounce, 0.5f, 0.234375},
        {Ease::InOutBounce, 0.25f, 0.1171875},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Evaluate(c.ease, c.t, c.params), c.expected, 1e-5);
    }
}

// Unclamped, InBack at 2 would reach about 14.8. NaN needs its own handling, since it fails each
// comparison a plain clamp makes and would come out as NaN.
TEST(Ease, ClampsTimeOutsideTheUnitRange) {
    EXPECT_NEAR(Evaluate(Ease::OutBack, -0.5f), 0, 1e-6);
    EXPECT_NEAR(Evaluate(Ease::InBack, 2.0f), 1, 1e-6);
    EXPECT_EQ(Evaluate(Ease::OutQuad, std::nanf("")), 0);
}

}  // namespace
}  // namespace vm
