// A tween of one value reached through a getter and a setter, and how each value type blends:
// numbers and vectors (positions, scales, colours) linearly, rotations along the sphere.
#pragma once

#include "platform/tween/Tween.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <functional>
#include <utility>

namespace vm {

/// How a value type blends from start to end at progress `t` (beyond [0, 1] for overshooting
/// eases) and how a relative end value adds to the start.
template <class T>
struct TweenValue;

template <class T>
requires std::is_floating_point_v<T>
struct TweenValue<T> {
    static T Blend(T a, T b, float t) { return a + (b - a) * static_cast<T>(t); }
    static T Add(T a, T b) { return a + b; }
};

template <>
struct TweenValue<int> {
    static int Blend(int a, int b, float t) {
        return static_cast<int>(std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * t));
    }
    static int Add(int a, int b) { return a + b; }
};

template <glm::length_t N>
struct TweenValue<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static V Blend(const V& a, const V& b, float t) { return a + (b - a) * t; }
    static V Add(const V& a, const V& b) { return a + b; }
};

template <>
struct TweenValue<glm::quat> {
    static glm::quat Blend(const glm::quat& a, const glm::quat& b, float t) { return glm::slerp(a, b, t); }
    static glm::quat Add(const glm::quat& a, const glm::quat& b) { return a * b; }
};

template <class T>
concept Tweenable = requires(const T& a, const T& b, float t) {
    { TweenValue<T>::Blend(a, b, t) } -> std::convertible_to<T>;
    { TweenValue<T>::Add(a, b) } -> std::convertible_to<T>;
};

/// Tween of one value of type T from the getter's value at the start to an end value.
template <Tweenable T>
class Tweener final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    /// Fixes the end value once the start is known (the shortest turn of a rotation); not used
    /// for relative tweens.
    using EndAdjust = void (*)(const T& start, T& end);

    Tweener(Tweens& owner, Getter getter, Setter setter, T end, float duration)
        : Tween(owner, kDefaultEase), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {
        duration_ = std::isfinite(duration) && duration > 0 ? duration : 0.0f;
    }

    /// The value read at the start (meaningful once started).
    const T& startValue() const { return start_; }
    const T& endValue() const { return end_; }
    void SetEndAdjust(EndAdjust adjust) { adjust_ = adjust; }

protected:
    void Startup() override {
        start_ = getter_();
        if (relative_)
            end_ = TweenValue<T>::Add(start_, end_);
        else if (adjust_)
            adjust_(start_, end_);
    }

    void Apply(double, double now, bool, Mode) override {
        setter_(TweenValue<T>::Blend(start_, end_, Progress(Mapped(Split(now)))));
    }

private:
    Getter getter_;
    Setter setter_;
    T start_{};
    T end_;
    EndAdjust adjust_ = nullptr;
};

}  // namespace vm
