/*
 * Keeps the copies of a fighter on other clients in step with its owner. The owner's WriteStream
 * sends pose, name, team and weapon state; ReadStream stores them on a copy, and Update glides the
 * copy toward them and switches its weapon model. Single shots travel apart from the stream, as a
 * remote call that SyncWeaponsRPC passes to the model on show. That model is set by ShowWeapon, so
 * an effect needs a weapon to have been shown first.
 */
#include "multiplayer/combat/PlayerNetworkController.h"

#include "multiplayer/net/NetworkedObject.h"
#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/net/NetService.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vm {

namespace {
// The names must equal both currentWeaponName and the model's object name. A blade missing from
// this list would be held and fired like a gun.
constexpr std::array<std::string_view, 8> kMelee = {"baseball_bat", "aluminium_bat", "cleaver",
                                                    "machete",      "crowbar",       "fireaxe",
                                                    "kitchenknife", "pipewrench"};
// Share of the remaining gap closed per second: a frame of 0.05 seconds closes 40 percent, and one
// of 0.125 seconds or more closes it all.
constexpr float kGlide = 8;
}  // namespace

// The match is exact, including case, and an empty or unknown name counts as a gun.
bool PlayerNetworkController::IsMelee(const std::string& weapon) {
    return std::find(kMelee.begin(), kMelee.end(), weapon) != kMelee.end();
}

void PlayerNetworkController::Describe(TypeBuilder<PlayerNetworkController>& t) {
    t.field("lookTarget", &PlayerNetworkController::lookTarget)
        .field("thirdPersonWeapons", &PlayerNetworkController::thirdPersonWeapons)
        .field("ruce", &PlayerNetworkController::ruce)
        .field("localObjectsToDeactivate", &PlayerNetworkController::localObjectsToDeactivate)
        .field("remoteObjectsToDeactivate", &PlayerNetworkController::remoteObjectsToDeactivate)
        .field("currentWeaponName", &PlayerNetworkController::currentWeaponName)
        .field("strileni", &PlayerNetworkController::strileni)
        .field("playerIsOurs", &PlayerNetworkController::playerIsOurs)
        .field("PlayerName", &PlayerNetworkController::PlayerName)
        .field("playerTeam", &PlayerNetworkController::playerTeam);
    t.op("SyncWeaponsRPC", &PlayerNetworkController::SyncWeaponsRPC)
        .op("syncMachineGun", &PlayerNetworkController::syncMachineGun)
        .op("syncShotGun", &PlayerNetworkController::syncShotGun)
        .op("syncGrenadeLauncher", &PlayerNetworkController::syncGrenadeLauncher)
        .op("syncKnife", &PlayerNetworkController::syncKnife)
        .op("ReDeactivatePlayerObjects", &PlayerNetworkController::ReDeactivatePlayerObjects);
}

bool PlayerNetworkController::IsLocal() const {
    const NetworkedObject* view = NetworkedObject::Of(gameObject());
    return !view || view->isLocal;
}

// The owner's fighter and a copy are stripped of different things: each side has its own lists of
// objects to hide and components to destroy. Only a copy gets the "Remote" tag and its look target
// switched on.
void PlayerNetworkController::Awake() {
    if (IsLocal()) {
        ReDeactivatePlayerObjects();
        return;
    }
    for (const Ref<GameObject>& o : remoteObjectsToDeactivate)
        if (o) o->SetActive(false);
    for (const Ref<Component>& c : remoteScriptsToDeactivate)
        if (c) engine().Destroy(*c);
    remoteScriptsToDeactivate.clear();
    gameObject().tag = "Remote";
    if (lookTarget) lookTarget->SetActive(true);
}

// May be called again to hide objects that were switched back on. The component list is emptied
// after the first pass, so nothing is destroyed twice.
void PlayerNetworkController::ReDeactivatePlayerObjects() {
    if (!IsLocal()) return;
    for (const Ref<GameObject>& o : localObjectsToDeactivate)
        if (o) o->SetActive(false);
    for (const Ref<Component>& c : localScriptsToDeactivate)
        if (c) engine().Destroy(*c);
    localScriptsToDeactivate.clear();
}

void PlayerNetworkController::Update() {
    // Comes before the return for the local fighter, so melee arms follow strileni on both the
    // owner's fighter and the copies. Gun poses are set once, in ShowWeapon.
    if (IsMelee(currentWeaponName) && ruce) ruce->Play(strileni ? "axe_hit1" : "holdingmeele1h");
    playerIsOurs = IsLocal();
    if (playerIsOurs) return;
    // Until the first stream arrives the target pose holds no real data, and gliding would drag
    // the copy toward it.
    if (received_) {
        const float f = std::min(engine().time().deltaTime * kGlide, 1.0f);
        Transform& t = transform();
        t.SetPosition(glm::mix(t.position(), correctPlayerPos, f));
        t.SetRotation(glm::normalize(glm::slerp(t.rotation(), correctPlayerRot, f)));
        if (lookTarget) {
            Transform& look = lookTarget->transform();
            look.SetPosition(glm::mix(look.position(), lookTargetPos, f));
            // The look rotation is taken over directly, while its position glides like the body's.
            look.SetRotation(lookTargetRot);
        }
    }
    // PlayerDamage puts this object name in the killer's feed, so a copy has to bear the player's
    // name.
    if (!PlayerName.empty() && gameObject().name != PlayerName) gameObject().name = PlayerName;
    if (currentWeaponName != prevWeap) ShowWeapon();
}

// Update reaches this only for copies; the owner's models are switched by FighterControl.
void PlayerNetworkController::ShowWeapon() {
    currentActiveWeapon = nullptr;
    if (thirdPersonWeapons)
        for (Transform* child : thirdPersonWeapons->transform().children()) {
            const bool shown = child->gameObject().name == currentWeaponName;
            child->gameObject().SetActive(shown);
            if (shown) currentActiveWeapon = &child->gameObject();
        }
    // A weapon this build has no model of shows none and keeps the arms as they were.
    if (currentActiveWeapon && ruce) ruce->Play(IsMelee(currentWeaponName) ? "holdingmeele1h" : "idlemp5");
    // Stored even when no model matched, so an unknown weapon is not searched for again each
    // frame.
    prevWeap = currentWeaponName;
}

// Goes to the other clients only, so the shooter's own model gets no effect from this call.
void PlayerNetworkController::Relay(const char* function, float value) {
    if (auto* view = NetworkedObject::Of(gameObject()))
        view->Rpc("SyncWeaponsRPC", net::RpcTarget::Others, {std::string(function), value});
}

void PlayerNetworkController::syncMachineGun(float errorAngle) { Relay("syncMachineGun", errorAngle); }
void PlayerNetworkController::syncShotGun(int fractions) {
    // The relayed call carries a single float whatever the function, so the count is converted.
    Relay("syncShotGun", static_cast<float>(fractions));
}
void PlayerNetworkController::syncGrenadeLauncher(float initialSpeed) {
    Relay("syncGrenadeLauncher", initialSpeed);
}
void PlayerNetworkController::syncKnife() { Relay("syncKnife", 0); }

void PlayerNetworkController::SyncWeaponsRPC(std::string functionName) {
    GameObject* weapon = currentActiveWeapon.get();
    // A copy with no model on show drops the effect.
    if (!weapon) return;
    const NetworkedObject* view = NetworkedObject::Of(gameObject());
    // The value is argument 1 of the call, after the function name, and is read from the call
    // itself because this method's signature takes only the name.
    const float* value = view ? view->currentCall().Arg<float>(1) : nullptr;
    weapon->SendMessage(functionName, value ? Value(*value) : Value{}, false);
}

std::vector<NetKind> PlayerNetworkController::StreamLayout() const {
    using K = NetKind;
    // After the six pose values: the weapon shown and whether it is being used.
    return {K::Vec3, K::Quat, K::String, K::Vec3, K::Quat, K::String, K::String, K::Bool};
}

// The order and types here must match StreamLayout and ReadStream value for value. Without a look
// target the fighter's own pose fills its place, so the count stays at eight.
void PlayerNetworkController::WriteStream(NetStreamWriter& out) {
    out.Write(transform().position());
    out.Write(transform().rotation());
    out.Write(gameObject().name);
    out.Write(lookTarget ? lookTarget->transform().position() : transform().position());
    out.Write(lookTarget ? lookTarget->transform().rotation() : transform().rotation());
    // Stays empty when the property is missing or not a string, and also outside "TDM", where
    // CombatRound stores an empty name.
    std::string team;
    const net::NetTable& props = NetService::Of(engine()).service().localPlayer().properties;
    if (auto it = props.find("TeamName"); it != props.end())
        if (const auto* s = std::get_if<std::string>(&it->second)) team = *s;
    out.Write(team);
    out.Write(currentWeaponName);
    out.Write(strileni);
}

void PlayerNetworkController::ReadStream(NetStreamReader& in) {
    correctPlayerPos = in.ReadVec3();
    correctPlayerRot = in.ReadQuat();
    PlayerName = in.ReadString();
    lookTargetPos = in.ReadVec3();
    lookTargetRot = in.ReadQuat();
    playerTeam = in.ReadString();
    currentWeaponName = in.ReadString();
    strileni = in.ReadBool();
    // The first pose is applied at once; otherwise the copy would slide across the map from where
    // it was created.
    if (!received_) {
        transform().SetPosition(correctPlayerPos);
        transform().SetRotation(correctPlayerRot);
    }
    received_ = true;
}

}  // namespace vm
