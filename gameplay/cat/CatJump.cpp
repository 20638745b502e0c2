// The cat's jump: the jump button's start with its 0.2 s lock, the charged jump step, landing and
// the impulse the next grounded frame gives.
#include "gameplay/cat/CatControl.h"

#include "bridge/ads/AdShow.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"

#include <glm/gtc/quaternion.hpp>

namespace vm {

namespace {

constexpr float kChargePerSecond = 12;
// What a full-charge jump adds to the base speed: a lower jump in the shop, whose shelves are low.
constexpr float kShopJumpCharge = 5, kShopJumpBase = 1;
constexpr float kJumpCharge = 5.2f, kJumpBase = 2;

}  // namespace

void CatControl::skok() {
    silaSkoku = 1;
    skakani = true;
    // The release of the jump button calls this again: while the lock holds it only re-arms.
    if (skokkk) return;
    AdShow::AdInGame();
    StartJump();
}

void CatControl::StartJump() {
    skokkk = true;
    Play("A_jump_start");
    SetBool("skok", true);
    skokk = true;
    Jumptimer.Run(Now(), kJumpLockSeconds);
    jumpSpeedNew +=
        market ? kShopJumpCharge * silaSkoku + kShopJumpBase : kJumpCharge * silaSkoku + kJumpBase;
    silaSkoku = 0;
    SetJumpFill(0);
}

void CatControl::zacatekSkok() {
    if (!Grounded() || skokkk) return;
    silaSkoku += Step() * kChargePerSecond;
    SetJumpFill(silaSkoku);
    if (silaSkoku >= 1) {
        skok();
        SetJumpFill(0);
    }
}

void CatControl::skok3() {
    skakani = false;
    jumpSpeedNew = kBaseJumpSpeed;
    skokkk = false;
}

void CatControl::Land() {
    if (!skokk || !Jumptimer.Done(Now())) return;
    if (moveDirection.y < 0) SetBool("JumpDown", true);
    if (!Grounded()) return;
    skokk = false;
    skokkk = false;
    jumpSpeedNew = kBaseJumpSpeed;
    skakani = false;
    SetBool("skok", false);
    skakani2 = InState("A_jump_idle");
    SetBool("JumpDown", skakani2);
}

void CatControl::ApplyJumpImpulse() {
    if (!Grounded() || !skokk) return;
    // Whatever horizontal push the velocity carries goes the way the cat faces.
    moveDirection = transform().rotation() * moveDirection;
    moveDirection.y = jumpSpeedNew;
}

}  // namespace vm
