// Getter/setter pairs for a transform's pose, made into tweens that belong to its game object.
#include "platform/tween/TransformTweens.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

#include <cmath>
#include <memory>

namespace vm {

namespace {

// The value type comes from what the getter returns; `end` is not used to deduce it, so it
// converts to that type. The game object is passed along as the owner, and the engine it belongs
// to decides which service holds the tween.
template <class G, class S>
Tweener<GetterValue<G>>& Make(Transform& t, G getter, S setter, GetterValue<G> end, float duration) {
    GameObject& owner = t.gameObject();
    return Tweens::Of(owner.engine()).To(owner, std::move(getter), std::move(setter), end, duration);
}

/// Turns each axis at most half a turn: the end angle moves by whole turns towards the start.
void ShortestTurn(const glm::vec3& start, glm::vec3& end) {
    for (int i = 0; i < 3; ++i) {
        // `fmod` drops whole turns but keeps the sign, leaving a change between -360 and 360. From
        // 350 to 10 the change is -340, which becomes 20, so the end is 370; from 0 to 270 it
        // becomes -90. Exactly 180 either way stays as it is.
        float change = std::fmod(end[i] - start[i], 360.0f);
        if (change > 180)
            change -= 360;
        else if (change < -180)
            change += 360;
        end[i] = start[i] + change;
    }
}

// Writes one component and leaves the others alone, so tweens on different axes can run side by
// side. The closures outlive this call, so they capture a pointer to the transform and the axis by
// value.
Tweener<float>& ScaleAxis(Transform& t, int axis, float end, float duration) {
    Transform* at = &t;
    return Make(
        t, [at, axis] { return at->localScale[axis]; }, [at, axis](float v) { at->localScale[axis] = v; },
        end, duration);
}

Tweener<float>& MoveAxis(Transform& t, int axis, float end, float duration) {
    Transform* at = &t;
    return Make(
        t, [at, axis] { return at->position()[axis]; },
        [at, axis](float v) {
            // World position is set as a whole, so it is read afresh on each step; a copy kept
            // from the start would undo what other tweens or code did to the other two axes.
            glm::vec3 p = at->position();
            p[axis] = v;
            at->SetPosition(p);
        },
        end, duration);
}

Tweener<float>& LocalMoveAxis(Transform& t, int axis, float end, float duration) {
    Transform* at = &t;
    return Make(
        t, [at, axis] { return at->localPosition[axis]; },
        [at, axis](float v) { at->localPosition[axis] = v; }, end, duration);
}

// The Fast modes tween the Euler angles themselves towards `euler`. The AxisAdd modes tween a turn
// from zero up to `euler` and apply it to a stored rotation.
Tweener<glm::vec3>& RotateEuler(Transform& t, const glm::vec3& euler, float duration, RotateMode mode,
                                bool local) {
    Transform* at = &t;
    if (mode == RotateMode::Fast || mode == RotateMode::FastBeyond360) {
        auto& tween = local ? Make(
                                  t, [at] { return at->localEulerAngles(); },
                                  [at](const glm::vec3& e) { at->SetLocalEulerAngles(e); }, euler, duration)
                            : Make(
                                  t, [at] { return at->eulerAngles(); },
                                  [at](const glm::vec3& e) { at->SetEulerAngles(e); }, euler, duration);
        // The adjustment needs the start angles, so it is handed to the tween instead of being
        // applied here. Without it an end of 720 from 0 stays two full turns; with it the change
        // shrinks to 0.
        if (mode == RotateMode::Fast) tween.SetEndAdjust(&ShortestTurn);
        return tween;
    }
    // The tweened value is the angle turned so far; the rotation it adds to is read at the start.
    auto base = std::make_shared<glm::quat>(1.0f, 0.0f, 0.0f, 0.0f);
    const bool ownAxes = mode == RotateMode::LocalAxisAdd;
    // The getter has a side effect: it stores the base rotation, then reports zero as the start.
    // It must run before the setter, and a second run midway would count the turn so far twice.
    // Getter and setter are separate closures, so they share the base through the pointer.
    return Make(
        t,
        [at, base, local] {
            *base = local ? at->localRotation : at->rotation();
            return glm::vec3(0.0f);
        },
        [at, base, local, ownAxes](const glm::vec3& turned) {
            // Each step builds the rotation from the base and the total turn, not from the
            // previous step, so rounding errors do not pile up.
            const glm::quat turn(glm::radians(turned));
            // In a quaternion product the right factor acts first. With `turn` on the right it
            // happens about the object's own axes; on the left, about the fixed world or parent
            // axes.
            const glm::quat q = ownAxes ? *base * turn : turn * *base;
            if (local)
                at->localRotation = q;
            else
                at->SetRotation(q);
        },
        euler, duration);
}

}  // namespace

Tweener<glm::vec3>& DOScale(Transform& t, const glm::vec3& end, float duration) {
    Transform* at = &t;
    return Make(
        t, [at] { return at->localScale; }, [at](const glm::vec3& v) { at->localScale = v; }, end, duration);
}

Tweener<glm::vec3>& DOScale(Transform& t, float end, float duration) {
    // The explicit vector picks the other overload; passing the float on would call this function
    // again.
    return DOScale(t, glm::vec3(end), duration);
}

Tweener<float>& DOScaleX(Transform& t, float end, float duration) { return ScaleAxis(t, 0, end, duration); }
Tweener<float>& DOScaleY(Transform& t, float end, float duration) { return ScaleAxis(t, 1, end, duration); }
Tweener<float>& DOScaleZ(Transform& t, float end, float duration) { return ScaleAxis(t, 2, end, duration); }

// Each step writes all three components, so a single-axis move running on the same transform would
// be overwritten, or overwrite its axis, depending on which runs last.
Tweener<glm::vec3>& DOMove(Transform& t, const glm::vec3& end, float duration) {
    Transform* at = &t;
    return Make(
        t, [at] { return at->position(); }, [at](const glm::vec3& v) { at->SetPosition(v); }, end, duration);
}

Tweener<float>& DOMoveX(Transform& t, float end, float duration) { return MoveAxis(t, 0, end, duration); }
Tweener<float>& DOMoveY(Transform& t, float end, float duration) { return MoveAxis(t, 1, end, duration); }
Tweener<float>& DOMoveZ(Transform& t, float end, float duration) { return MoveAxis(t, 2, end, duration); }

Tweener<glm::vec3>& DOLocalMove(Transform& t, const glm::vec3& end, float duration) {
    Transform* at = &t;
    return Make(
        t, [at] { return at->localPosition; }, [at](const glm::vec3& v) { at->localPosition = v; }, end,
        duration);
}

Tweener<float>& DOLocalMoveX(Transform& t, float end, float duration) {
    return LocalMoveAxis(t, 0, end, duration);
}
Tweener<float>& DOLocalMoveY(Transform& t, float end, float duration) {
    return LocalMoveAxis(t, 1, end, duration);
}
Tweener<float>& DOLocalMoveZ(Transform& t, float end, float duration) {
    return LocalMoveAxis(t, 2, end, duration);
}

// In the AxisAdd modes `eulerDegrees` is an amount to turn, not a destination.
Tweener<glm::vec3>& DORotate(Transform& t, const glm::vec3& eulerDegrees, float duration, RotateMode mode) {
    return RotateEuler(t, eulerDegrees, duration, mode, false);
}

Tweener<glm::vec3>& DOLocalRotate(Transform& t, const glm::vec3& eulerDegrees, float duration,
                                  RotateMode mode) {
    return RotateEuler(t, eulerDegrees, duration, mode, true);
}

// A quaternion end holds only an orientation, so extra whole turns cannot be asked for here; the
// Euler versions can do that.
Tweener<glm::quat>& DORotateQuaternion(Transform& t, const glm::quat& end, float duration) {
    Transform* at = &t;
    return Make(
        t, [at] { return at->rotation(); }, [at](const glm::quat& q) { at->SetRotation(q); }, end, duration);
}

Tweener<glm::quat>& DOLocalRotateQuaternion(Transform& t, const glm::quat& end, float duration) {
    Transform* at = &t;
    return Make(
        t, [at] { return at->localRotation; }, [at](const glm::quat& q) { at->localRotation = q; }, end,
        duration);
}

}  // namespace vm
