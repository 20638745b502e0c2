// The menu's display cats and the small stand-alone movers scene content may use for display and
// test characters: pose buttons that play one state on up to four animators, a keyboard-driven
// animated body, a keyboard-driven capsule that follows the ground, and an object that rises.
#pragma once

#include "platform/core/Component.h"

#include <glm/vec3.hpp>

#include <string_view>

namespace vm {

class Animator;
class CharacterController;
class Rigidbody;

/// Pose buttons: each operation plays its state on `anim` to `anim4`, in that order, on the
/// default layer; an empty link is skipped.
class ButtonClick : public Component {
    VM_COMPONENT(ButtonClick, Component)
public:
    static void Describe(TypeBuilder<ButtonClick>& t);
    Ref<Animator> anim, anim2, anim3, anim4;

    void Run();
    void Idle();
    void Sit();
    void Walk();
    void Eat();
    void Sleep();
    void Barking();
    void Play();
    void Jump();

private:
    void Pose(std::string_view state, float normalizedTime);
};

/// A body driven by the arrow keys: the animator follows the axes, the rigid body moves forward
/// and, only while moving forward, sideways; left shift runs three times as fast.
class Player : public Component {
    VM_COMPONENT(Player, Component)
public:
    static void Describe(TypeBuilder<Player>& t);
    Ref<Animator> anim;
    Ref<Rigidbody> rbody;

protected:
    void Start() override;
    void Update() override;

private:
    float inputH_ = 0, inputV_ = 0;
    bool run_ = false;
};

/// A capsule driven by the arrow keys that keeps to the ground two units ahead of it; a press of
/// left shift gives one frame at `run` times the speed.
class PlayerControl : public Component {
    VM_COMPONENT(PlayerControl, Component)
public:
    static void Describe(TypeBuilder<PlayerControl>& t);
    float speed = 10;

protected:
    void Start() override;
    void Update() override;

private:
    float walk_ = 10;
    float run_ = 1.5f;
    Ref<CharacterController> characterController_;
};

/// Rises by 3 units a second: 2 in world space and 1 in its parent's.
class movement : public Component {
    VM_COMPONENT(movement, Component)
protected:
    void Update() override;
};

void RegisterMenuPoseTypes();

}  // namespace vm
