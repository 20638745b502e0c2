// Penner's easing equations in their normalised form (time and change both 1).
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace vm {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;

// Four parabolas of equal steepness that all peak at 1: 7.5625 is 2.75 squared, so the first arc
// reaches 1 at t = 1/2.75. Each later arc is centred on its own lowest point and lifted so that it
// meets its neighbour at 1, which means the offsets and limits must change together.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        // This arc is half a unit of 1/2.75 wide on each side: at its edges 7.5625 * (0.5/2.75)^2
        // = 0.25, and 0.25 + 0.75 = 1.
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    // At t = 1 this leaves 0.125/2.75, giving 0.015625 + 0.984375 = 1.
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Reverses both time and value, so the small bounces come first; t = 0 gives 1 - OutBounce(1) = 0.
float InBounce(float t) { return 1 - OutBounce(1 - t); }

/// Phase shift of an elastic curve: with an amplitude below 1 the curve could not reach the end
/// value, so the amplitude is raised to 1.
struct Elastic {
    float amplitude;
    float period;
    float shift;
};

// Turns the caller's parameters into values the sine can use. A period of zero or less selects
// defaultPeriod, which differs between the elastic cases.
Elastic ElasticOf(EaseParams params, float defaultPeriod) {
    Elastic e{params.overshootOrAmplitude, params.period > 0 ? params.period : defaultPeriod, 0};
    // Also keeps 1 / amplitude within the domain of asin below, and covers an amplitude of 0.
    if (e.amplitude < 1) {
        e.amplitude = 1;
        e.shift = e.period / 4;
    } else {
        // Picks the shift where amplitude * sin(shift * 2pi / period) is 1, so the wave joins the
        // end value without a jump. Amplitude 2 and period 0.3 give asin(0.5) = pi/6 and a shift
        // of 0.025. At amplitude 1 this equals period / 4, the value of the other branch.
        e.shift = e.period / kTwoPi * std::asin(1 / e.amplitude);
    }
    return e;
}

// Zero means "use the default", so a caller cannot ask for an overshoot of exactly 0; negative
// values pass through.
float Overshoot(EaseParams params) {
    return params.overshootOrAmplitude != 0 ? params.overshootOrAmplitude : kDefaultOvershoot;
}

}  // namespace

// Clamps t to 0..1, then applies the chosen curve. Results may leave 0..1 for the Back and Elastic
// curves, the only ones that read params. Each InOut curve switches formula at t = 0.5, where both
// halves must give 0.5.
float Evaluate(Ease ease, float t, EaseParams params) {
    if (!(t > 0)) t = 0;  // also catches NaN
    if (t > 1) t = 1;
    switch (ease) {
        case Ease::Linear:
            return t;

        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1);

        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2);
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2 * t * t;
            // u falls from 1 to 0 over the second half: t = 0.75 gives u = 0.5 and 1 - 0.125 =
            // 0.875, the mirror of 0.125 at t = 0.25.
            const float u = -2 * t + 2;
            return 1 - u * u / 2;
        }

        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            const float u = 2 * t - 2;
            return u * u * u / 2 + 1;
        }

        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            const float u = t - 1;
            // u starts at -0.5, so 8 * 0.0625 = 0.5 at the middle. The even power loses the sign
            // of u, hence the subtraction; the quintic version keeps it and adds.
            return 1 - 8 * u * u * u * u;
        }

        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = t - 1;
            return u * u * u * u * u + 1;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            const float u = t - 1;
            return 16 * u * u * u * u * u + 1;
        }

        case Ease::InExpo:
            // exp2(-10) is 1/1024, not 0, so without the test the curve would start slightly above
            // 0. OutExpo has the same gap at t = 1.
            return t == 0 ? 0 : std::exp2(10 * (t - 1));
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            if (t < 0.5f) return 0.5f * std::exp2(10 * (2 * t - 1));
            return 0.5f * (2 - std::exp2(-10 * (2 * t - 1)));

        case Ease::InCirc:
            // The clamp on t keeps the square root's argument from going negative.
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: {
            const float u = t - 1;
            return std::sqrt(1 - u * u);
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) return (1 - std::sqrt(1 - 4 * t * t)) / 2;
            const float u = 2 * t - 2;
            return (std::sqrt(1 - u * u) + 1) / 2;
        }

        case Ease::InElastic: {
            // The decaying wave is not exactly 0 at t = 0, so both ends are returned directly.
            if (t == 0 || t == 1) return t;
            const Elastic e = ElasticOf(params, kDefaultElasticPeriod);
            const float u = t - 1;
            return -(e.amplitude * std::exp2(10 * u) * std::sin((u - e.shift) * kTwoPi / e.period));
        }
        case Ease::OutElastic: {
            if (t == 0 || t == 1) return t;
            const Elastic e = ElasticOf(params, kDefaultElasticPeriod);
            return e.amplitude * std::exp2(-10 * t) * std::sin((t - e.shift) * kTwoPi / e.period) + 1;
        }
        case Ease::InOutElastic: {
            if (t == 0 || t == 1) return t;
            // Only the default period is stretched by 1.5; a period given by the caller is used as
            // it is.
            const Elastic e = ElasticOf(params, kDefaultElasticPeriod * 1.5f);
            const float u = 2 * t - 1;
            // At u = 0 the wave is -1 / amplitude, so both formulas below give 0.5 there.
            const float wave = std::sin((u - e.shift) * kTwoPi / e.period);
            if (u < 0) return -0.5f * e.amplitude * std::exp2(10 * u) * wave;
            return 0.5f * e.amplitude * std::exp2(-10 * u) * wave + 1;
        }

        case Ease::InBack: {
            const float s = Overshoot(params);
            // Negative while t < s / (s + 1), which is the pull back before the start: s = 1 and t
            // = 0.25 give 0.0625 * -0.5 = -0.03125.
            return t * t * ((s + 1) * t - s);
        }
        case Ease::OutBack: {
            const float s = Overshoot(params);
            const float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            // The factor applies to the caller's overshoot as well as to the default.
            const float s = Overshoot(params) * 1.525f;
            float u = 2 * t;
            if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
            u -= 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }

        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return InBounce(2 * t) * 0.5f;
            return OutBounce(2 * t - 1) * 0.5f + 0.5f;
    }
    // Reached only by a value that matches no case, which then behaves as Linear with t already
    // clamped.
    return t;
}

// The returned views point at string literals, so they stay valid for the whole run. A new
// enumerator needs a case here and in Evaluate.
std::string_view EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InQuint:
            return "InQuint";
        case Ease::OutQuint:
            return "OutQuint";
        case Ease::InOutQuint:
            return "InOutQuint";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InCirc:
            return "InCirc";
        case Ease::OutCirc:
            return "OutCirc";
        case Ease::InOutCirc:
            return "InOutCirc";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
    }
    // A value outside the cases still yields a printable, non-empty name.
    return "?";
}

}  // namespace vm
