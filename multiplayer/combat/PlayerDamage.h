// A combat player's hit points: damage reports arrive as the remote call "DoDamage" on every
// client (the dealer is the server's stamp of who sent it), single-player hazards apply locally,
// the local camera shakes, and death leaves a ragdoll, counts the kill and the death in the
// player properties and removes the networked object. Runs in Update, contacts and remote calls.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ContactHandler.h"

#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vm {

class Text;
class Collider;

class PlayerDamage : public Component, public ContactHandler {
    VM_COMPONENT(PlayerDamage, Component)
public:
    static void Describe(TypeBuilder<PlayerDamage>& t);
    /// Hit points a report of `damage` takes: truncated, then a tenth with the rest dropped.
    static int Loss(float damage);

    float hp = 100;
    float currentHp = 100;
    std::string ragdoll;  ///< template of the body left at the place of death
    Ref<Text> zivoty;     ///< zivoty: lives, shows currentHp
    std::vector<Ref<Collider>> hitBoxes;
    std::optional<glm::quat> camRot;
    glm::quat camDefaultRotation{1, 0, 0, 0};
    bool disableDamage = false;
    bool weKilled = false;
    Ref<GameObject> networkObject;

    /// Reports `damage` to every client as dealt by the local player.
    void TotalDamage(float damage);
    void ApplyFallDamage(float damage);
    /// The remote call: `damage` from the call's sender.
    void DoDamage(float damage);
    void SwapTeams();
    void DoSwapTeams();

    void OnTriggerEnter(Collider& other) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool IsLocal() const;
    void Shake();
    void LocalHit(float cost);
    GameObject* LeaveRagdoll();
    void RaiseCounter(const char* key);
    Coroutine ShakeRoutine();
    Coroutine RemoveLater(float seconds);
    CoroutineId shake_{};
};

}  // namespace vm
