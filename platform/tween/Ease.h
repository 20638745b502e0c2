// Easing curves of the tween library: Robert Penner's equations over a normalised time, by name.
#pragma once

#include <string_view>

namespace vm {

/// Named easing curves. Every curve maps 0 to 0 and 1 to 1; the Back and Elastic ones overshoot
/// in between.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The ease a tween gets when none is set: OutQuad, as in the tween library the game's animations
/// were tuned against. Sequences are the exception: their own time runs Linear by default.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
/// Penner's default overshoot of the Back curves (about 10% past the end).
inline constexpr float kDefaultOvershoot = 1.70158f;
/// Default period of the Elastic curves, as a share of the duration (InOutElastic uses 1.5 times it).
inline constexpr float kDefaultElasticPeriod = 0.3f;

/// Parameters of the curves that take them; zero means "the curve's default".
struct EaseParams {
    float overshootOrAmplitude = 0;  ///< Back: overshoot (default 1.70158); Elastic: amplitude (>= 1)
    float period = 0;                ///< Elastic: period as a share of the duration
};

/// Eased progress at normalised time `t` (clamped to [0, 1]).
float Evaluate(Ease ease, float t, EaseParams params = {});

/// The curve's name as written in code ("OutBounce"); "?" for a value outside the enum.
std::string_view EaseName(Ease ease);

}  // namespace vm
