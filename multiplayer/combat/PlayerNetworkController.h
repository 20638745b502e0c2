// A combat player's network half: sets the object up as the local player or a remote copy,
// streams its pose, name, aim, team, weapon and attack flag, glides remote copies to what they
// last heard, shows a remote player's weapon model and arm animation, and relays weapon effects
// to the other clients. Runs in Update; the stream at the room's rate.
#pragma once

#include "multiplayer/net/NetStream.h"
#include "platform/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace vm {

class Animation;

class PlayerNetworkController : public Component, public NetObserved {
    VM_COMPONENT(PlayerNetworkController, Component)
public:
    static void Describe(TypeBuilder<PlayerNetworkController>& t);
    static bool IsMelee(const std::string& weapon);

    Ref<GameObject> lookTarget;
    Ref<GameObject> thirdPersonWeapons;
    Ref<GameObject> currentActiveWeapon;
    Ref<Animation> ruce;  ///< ruce: arms
    std::vector<Ref<GameObject>> localObjectsToDeactivate;
    std::vector<Ref<Component>> localScriptsToDeactivate;
    std::vector<Ref<GameObject>> remoteObjectsToDeactivate;
    std::vector<Ref<Component>> remoteScriptsToDeactivate;
    std::string currentWeaponName;
    std::string prevWeap;
    bool strileni = false;  ///< strileni: shooting (attacking)
    bool playerIsOurs = false;
    glm::vec3 correctPlayerPos{0, -100, 0};
    glm::quat correctPlayerRot{1, 0, 0, 0};
    std::string PlayerName;
    glm::vec3 lookTargetPos{0.0f};
    glm::quat lookTargetRot{1, 0, 0, 0};
    std::string playerTeam;

    void syncMachineGun(float errorAngle);
    void syncShotGun(int fractions);
    void syncGrenadeLauncher(float initialSpeed);
    void syncKnife();
    /// The relay's receiver: passes `functionName` with the call's value to the shown weapon.
    void SyncWeaponsRPC(std::string functionName);
    void ReDeactivatePlayerObjects();

    std::vector<NetKind> StreamLayout() const override;
    void WriteStream(NetStreamWriter& out) override;
    void ReadStream(NetStreamReader& in) override;

protected:
    void Awake() override;
    void Update() override;

private:
    bool IsLocal() const;
    void Relay(const char* function, float value);
    void ShowWeapon();
    bool received_ = false;
};

}  // namespace vm
