// The tween service of one engine: makes tweens and sequences, owns them, steps them once per
// frame after Update (FramePhase::AfterUpdate) and kills those whose target is gone.
#pragma once

#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweener.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace vm {

class Engine;
class Object;
class Transform;

/// The value type a getter returns.
template <class G>
using GetterValue = std::remove_cvref_t<std::invoke_result_t<G&>>;

/// One per engine: `Tweens::Of(engine)`, built with the engine and stepped by it; each frame it
/// advances game-time tweens by deltaTime and
/// real-time ones (`SetUpdate(true)`) by unscaledDeltaTime.
///
/// Callbacks may make or kill tweens while the step runs: new tweens join after it and play
/// from the next frame; killed ones stop at once and are freed at the end of the step.
///
/// Fade-in of a panel (alpha 0 to 1 in 0.3 s, ignoring a paused game):
///     Tweens::Of(engine()).ToField(*group, group->alpha, 1.0f, 0.3f).SetUpdate(true);
class Tweens {
public:
    explicit Tweens(Engine& engine);
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;
    ~Tweens();

    /// The service of `engine`, registered with its frame.
    static Tweens& Of(Engine& engine);

    /// Tweens the value behind `getter`/`setter` to `end` over `duration` seconds. Give the
    /// tween a target (SetTarget, or the overload below) whenever the setter touches an object,
    /// so that the tween dies with it.
    template <class G, class S>
    requires std::invocable<G&> && Tweenable<GetterValue<G>> && std::invocable < S&, const GetterValue<G>
    & > Tweener<GetterValue<G>>& To(G getter, S setter, GetterValue<G> end, float duration) {
        using T = GetterValue<G>;
        return Adopt(
            std::make_unique<Tweener<T>>(*this, std::move(getter), std::move(setter), end, duration));
    }

    template <class G, class S>
    requires std::invocable<G&> && Tweenable<GetterValue<G>> && std::invocable < S&, const GetterValue<G>
    & > Tweener<GetterValue<G>>& To(const Object& target, G getter, S setter, GetterValue<G> end,
                                    float duration) {
        auto& t = To(std::move(getter), std::move(setter), end, duration);
        t.SetTarget(target);
        return t;
    }

    /// Tweens `field`, a value that lives inside `owner` (a canvas group's alpha, an image's
    /// colour, a slider's value); the tween dies with `owner`.
    template <Tweenable T>
    Tweener<T>& ToField(const Object& owner, T& field, std::type_identity_t<T> end, float duration) {
        T* at = &field;
        return To(
            owner, [at] { return *at; }, [at](const T& v) { *at = v; }, end, duration);
    }

    /// An empty sequence to fill with Append, Join, Insert and the rest before the next frame.
    Sequence& NewSequence();

    /// Kills the tweens (not inside a sequence) whose target is `target`; returns how many.
    int KillTweensOf(const Object& target, bool complete = false);
    int KillTweensOf(const Transform& target, bool complete = false);
    int KillAll(bool complete = false);
    bool IsTweening(const Object& target) const;
    bool IsTweening(const Transform& target) const;
    /// Tweens and sequences alive, not counting those inside sequences.
    std::size_t ActiveCount() const;

    /// One step of every tween; the engine calls it after Update.
    void Update(float deltaTime, float unscaledDeltaTime);

    /// Logs through the engine's log.
    void Warn(const std::string& what) const;

private:
    friend class Tween;
    friend class TweenRef;

    template <class T>
    T& Adopt(std::unique_ptr<T> tween) {
        T& t = *tween;
        Keep(std::move(tween));
        return t;
    }
    void Keep(std::unique_ptr<Tween> tween);
    Tween* Resolve(Handle handle) const;
    /// Root tweens that match, as weak handles so that callbacks run by killing are harmless.
    std::vector<TweenRef> Matching(const void* target) const;
    void Prune();
    void Free(Tween& tween);

    Engine& engine_;
    std::shared_ptr<const void> life_;  // watched by TweenRef
    SlotMap<std::unique_ptr<Tween>> slots_;
    std::vector<Tween*> active_;  // root tweens in the order they were made
    std::vector<Tween*> added_;   // made during Update; join active_ after it
    bool updating_ = false;
};

}  // namespace vm
