/*
 * Poses or moves display characters through four components that do not call one another.
 * ButtonClick waits for its named operations, which all end in one helper that plays a state on
 * the linked animators. Player and PlayerControl fetch components from their own object in Start,
 * then read the keyboard in Update and turn the axes into a velocity or a capsule move. The
 * movement component keeps no state and only shifts its transform.
 */
#include "gameplay/menu/MenuPoses.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/render/DebugLines.h"
#include "platform/physics/Rigidbody.h"

namespace vm {

namespace {

// The looping poses start well into their loop, so linked cats do not all start on the same
// frame of a fresh cycle; Idle starts over.
constexpr float kPoseStart = 3;
constexpr int kDefaultLayer = 0;

}  // namespace

void ButtonClick::Describe(TypeBuilder<ButtonClick>& t) {
    t.field("anim", &ButtonClick::anim)
        .field("anim2", &ButtonClick::anim2)
        .field("anim3", &ButtonClick::anim3)
        .field("anim4", &ButtonClick::anim4);
    t.op("Run", &ButtonClick::Run)
        .op("Idle", &ButtonClick::Idle)
        .op("Sit", &ButtonClick::Sit)
        .op("Walk", &ButtonClick::Walk)
        .op("Eat", &ButtonClick::Eat)
        .op("Sleep", &ButtonClick::Sleep)
        .op("Barking", &ButtonClick::Barking)
        .op("Play", &ButtonClick::Play)
        .op("Jump", &ButtonClick::Jump);
}

void ButtonClick::Run() { Pose("Run", kPoseStart); }
void ButtonClick::Idle() { Pose("Idle", 0); }
void ButtonClick::Sit() { Pose("Sit", kPoseStart); }
void ButtonClick::Walk() { Pose("Walk", kPoseStart); }
void ButtonClick::Eat() { Pose("Eat", kPoseStart); }
void ButtonClick::Sleep() { Pose("Sleep", kPoseStart); }
void ButtonClick::Barking() { Pose("Barking", kPoseStart); }
void ButtonClick::Play() { Pose("Play", kPoseStart); }
void ButtonClick::Jump() { Pose("Jump", kPoseStart); }

// Loops over pointers to the links themselves and tests each one, so a button set with fewer than
// four animators works too.
void ButtonClick::Pose(std::string_view state, float normalizedTime) {
    for (Ref<Animator>* a : {&anim, &anim2, &anim3, &anim4})
        if (*a) (*a)->Play(state, kDefaultLayer, normalizedTime);
}

void Player::Describe(TypeBuilder<Player>& t) {
    t.field("anim", &Player::anim).field("rbody", &Player::rbody);
}

// Both links are taken from this object, replacing what content set through the fields; Update
// tests them, so either may be missing.
void Player::Start() {
    anim = gameObject().GetComponent<Animator>();
    rbody = gameObject().GetComponent<Rigidbody>();
    run_ = false;
}

void Player::Update() {
    Input& input = Input::Of(engine());
    const float dt = engine().time().deltaTime;
    if (input.GetKeyDown("1") && anim) anim->Play("idle", -1, 0);
    run_ = input.GetKey("left shift");
    inputH_ = input.GetAxis("Horizontal");
    inputV_ = input.GetAxis("Vertical");
    if (anim) {
        anim->SetFloat("inputH", inputH_);
        anim->SetFloat("inputV", inputV_);
        anim->SetBool("run", run_);
    }
    float forward = inputV_ * 50 * dt;
    float sideways = 0;
    // Sideways motion and the triple run apply only when going forward. With both axes at 1 and dt
    // at 0.02 the velocity is (0.4, 0, 1), or (1.2, 0, 3) with shift; backing up gives x = 0 and z
    // = -1 either way.
    if (forward > 0) {
        sideways = inputH_ * 20 * dt;
        if (run_) {
            forward *= 3;
            sideways *= 3;
        }
    }
    if (rbody) rbody->velocity = {sideways, 0, forward};
}

void PlayerControl::Describe(TypeBuilder<PlayerControl>& t) { t.field("speed", &PlayerControl::speed); }

void PlayerControl::Start() {
    // Keeps the speed content set, because Update rewrites speed every frame; a later change to
    // speed does not stick.
    walk_ = speed;
    characterController_ = gameObject().GetComponent<CharacterController>();
    if (!characterController_) log().Warning("PlayerControl: no CharacterController on '" + name() + "'");
}

void PlayerControl::Update() {
    Input& input = Input::Of(engine());
    const float dt = engine().time().deltaTime;
    // With a content speed of 10, the frame of the press moves at 15 and the next one is back at
    // 10.
    speed = input.GetKeyDown("left shift") ? speed * run_ : walk_;
    if (!characterController_) return;
    Transform& t = transform();
    const glm::vec3 dir = t.forward() * input.GetAxis("Vertical") + t.right() * input.GetAxis("Horizontal");
    characterController_->Move(dir * speed * dt);
    // The ground two units ahead: a ray that meets nothing reads as the point (0, 0, 0).
    const glm::vec3 rayOrigin = t.position() + t.forward() * 2.0f;
    glm::vec3 point{0.0f};
    if (auto hit = Physics::Of(engine()).Raycast(rayOrigin, {0, -1, 0})) {
        point = hit->point;
        DebugLines::Of(engine()).DrawLine(rayOrigin, point, {1, 0, 0, 1});
    }
    // The step is the height difference: standing at height 2 with ground at 0.5 ahead, it is
    // -1.5.
    characterController_->Move({0, point.y - t.position().y, 0});
}

// Both steps scale with dt, so the rise does not depend on the frame rate: at dt 0.02 they are
// 0.04 and 0.02.
void movement::Update() {
    const float dt = engine().time().deltaTime;
    transform().Translate({0, 2 * dt, 0});
    transform().localPosition.y += 1 * dt;
}

void RegisterMenuPoseTypes() { RegisterTypes<ButtonClick, Player, PlayerControl, movement>(); }

}  // namespace vm
