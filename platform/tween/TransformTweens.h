// Ready-made tweens of a transform's scale, position and rotation. Each belongs to the
// transform's game object (it dies with it) and plays on the Tweens service of its engine.
#pragma once

#include "platform/tween/Tweener.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vm {

class Transform;

/// How an Euler rotation tween turns.
enum class RotateMode {
    Fast,           ///< to the end angles the short way round (each axis turns at most 180°)
    FastBeyond360,  ///< through every degree from the start angles to the end angles (spins)
    WorldAxisAdd,   ///< by the given angles about the world (parent for local tweens) axes
    LocalAxisAdd,   ///< by the given angles about the object's own axes
};

Tweener<glm::vec3>& DOScale(Transform& t, const glm::vec3& end, float duration);
/// Uniform scale.
Tweener<glm::vec3>& DOScale(Transform& t, float end, float duration);
Tweener<float>& DOScaleX(Transform& t, float end, float duration);
Tweener<float>& DOScaleY(Transform& t, float end, float duration);
Tweener<float>& DOScaleZ(Transform& t, float end, float duration);

Tweener<glm::vec3>& DOMove(Transform& t, const glm::vec3& end, float duration);
Tweener<float>& DOMoveX(Transform& t, float end, float duration);
Tweener<float>& DOMoveY(Transform& t, float end, float duration);
Tweener<float>& DOMoveZ(Transform& t, float end, float duration);
Tweener<glm::vec3>& DOLocalMove(Transform& t, const glm::vec3& end, float duration);
Tweener<float>& DOLocalMoveX(Transform& t, float end, float duration);
Tweener<float>& DOLocalMoveY(Transform& t, float end, float duration);
Tweener<float>& DOLocalMoveZ(Transform& t, float end, float duration);

/// World rotation to (or, with an AxisAdd mode, by) Euler angles in degrees.
Tweener<glm::vec3>& DORotate(Transform& t, const glm::vec3& eulerDegrees, float duration,
                             RotateMode mode = RotateMode::Fast);
/// Local rotation to (or by) Euler angles in degrees.
Tweener<glm::vec3>& DOLocalRotate(Transform& t, const glm::vec3& eulerDegrees, float duration,
                                  RotateMode mode = RotateMode::Fast);
/// World or local rotation along the shortest arc.
Tweener<glm::quat>& DORotateQuaternion(Transform& t, const glm::quat& end, float duration);
Tweener<glm::quat>& DOLocalRotateQuaternion(Transform& t, const glm::quat& end, float duration);

}  // namespace vm
