/*
 * Keeps a fighter's hit points and carries out its death. A blow goes out through TotalDamage or
 * ApplyFallDamage as a remote call, and DoDamage then runs on every client against its own copy.
 * There the owner's client counts the death and removes the object, while the dealer's client
 * counts the kill. Trigger hazards take a separate path through LocalHit on the owner alone. Both
 * paths share currentHp and weKilled, and once weKilled is set further damage is ignored.
 */
#include "multiplayer/combat/PlayerDamage.h"

#include "multiplayer/net/NetworkedObject.h"
#include "platform/content/Content.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/net/NetService.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <limits>

namespace vm {

namespace {
constexpr float kRemoveDelay = 0.2f;
constexpr float kShakeSeconds = 0.1f;
// Share of the remaining turn covered per second: a frame of 1/60 second covers a quarter, and
// frames of 1/15 second or longer cover all of it.
constexpr float kCamTurnRate = 15;
}  // namespace

void PlayerDamage::Describe(TypeBuilder<PlayerDamage>& t) {
    t.field("hp", &PlayerDamage::hp)
        .field("currentHp", &PlayerDamage::currentHp)
        .field("ragdoll", &PlayerDamage::ragdoll)
        .field("zivoty", &PlayerDamage::zivoty)
        .field("hitBoxes", &PlayerDamage::hitBoxes)
        .field("disableDamage", &PlayerDamage::disableDamage)
        .field("weKilled", &PlayerDamage::weKilled);
    t.op("DoDamage", &PlayerDamage::DoDamage)
        .op("TotalDamage", &PlayerDamage::TotalDamage)
        .op("ApplyFallDamage", &PlayerDamage::ApplyFallDamage)
        .op("SwapTeams", &PlayerDamage::SwapTeams)
        .op("DoSwapTeams", &PlayerDamage::DoSwapTeams);
}

// Only the upper end is capped, because casting a larger value to int would be undefined. NaN and
// negative values are turned away by DoDamage before it calls this.
int PlayerDamage::Loss(float damage) {
    // A whole number of hit points for every ten of damage: 25 takes 2, 9 takes none.
    const double whole = std::trunc(static_cast<double>(damage));
    if (whole > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max() / 10;
    return static_cast<int>(whole) / 10;
}

// A fighter without a NetworkedObject counts as local, so the same code works in single play.
bool PlayerDamage::IsLocal() const {
    const NetworkedObject* view = NetworkedObject::Of(gameObject());
    return !view || view->isLocal;
}

// The camera's resting rotation has to be stored here, before a shake can move it. The owner's
// fighter loses its hit boxes, while on remote copies they become solid colliders.
void PlayerDamage::Awake() {
    currentHp = hp;
    if (IsLocal()) {
        if (const Camera* cam = Camera::main(engine())) camDefaultRotation = cam->transform().localRotation;
        for (const Ref<Collider>& box : hitBoxes)
            if (box) engine().Destroy(*box);
        hitBoxes.clear();
    } else {
        for (const Ref<Collider>& box : hitBoxes)
            if (box) box->isTrigger = false;
    }
}

void PlayerDamage::Start() {
    networkObject = engine().FindWithTag("Network");
    if (zivoty) zivoty->text = std::to_string(static_cast<int>(currentHp));
}

void PlayerDamage::Update() {
    // camRot is empty until the first shake. From then on it stays set, so the camera keeps easing
    // toward it, in the end back to the resting rotation.
    if (!camRot) return;
    if (Camera* cam = Camera::main(engine())) {
        const float f = std::min(engine().time().deltaTime * kCamTurnRate, 1.0f);
        Transform& t = cam->transform();
        t.localRotation = glm::slerp(t.localRotation, *camRot, f);
    }
}

// disableDamage is tested on the sender's copy of the victim, before the call goes out; DoDamage
// does not look at it.
void PlayerDamage::TotalDamage(float damage) {
    if (disableDamage) return;
    if (auto* view = NetworkedObject::Of(gameObject()))
        view->Rpc("DoDamage", net::RpcTarget::All,
                  {damage, NetService::Of(engine()).service().localPlayer().ref});
}

void PlayerDamage::ApplyFallDamage(float damage) {
    // Only the owner reports a fall; otherwise every client that noticed it would send a report
    // and the loss would multiply.
    if (!IsLocal()) return;
    if (auto* view = NetworkedObject::Of(gameObject()))
        view->Rpc("DoDamage", net::RpcTarget::All,
                  {damage, NetService::Of(engine()).service().localPlayer().ref});
}

void PlayerDamage::Shake() {
    if (!IsLocal()) return;
    // An earlier shake still waiting would otherwise put the camera target back in the middle of
    // the new one.
    if (shake_ != 0) StopCoroutine(shake_);
    shake_ = StartCoroutine(ShakeRoutine());
}

Coroutine PlayerDamage::ShakeRoutine() {
    Random& random = engine().random();
    const float a = static_cast<float>(random.Range(-10, 10));
    const float b = static_cast<float>(random.Range(-10, 10));
    camRot = glm::quat(glm::radians(glm::vec3(a, b, 0)));
    co_await WaitForSeconds(kShakeSeconds);
    camRot = camDefaultRotation;
}

void PlayerDamage::DoDamage(float damage) {
    const NetworkedObject* view = NetworkedObject::Of(gameObject());
    // Who dealt the blow is whoever the server says sent the call; the player named in the call
    // is the sender's word and counts for nothing.
    const net::PlayerRef dealer =
        view && view->currentCall().active() ? view->currentCall().sender : net::PlayerRef{};
    // A negative report would heal, and NaN would make every later comparison with currentHp
    // false, so the fighter could not die.
    if (!std::isfinite(damage) || damage < 0) {
        log().Warning("PlayerDamage: a damage report of " + std::to_string(damage) + " from player " +
                      std::to_string(dealer.actorNumber) + " is not a damage; ignored");
        return;
    }
    const int loss = Loss(damage);
    log().Debug("DMG2" + std::to_string(loss));
    // Reports can still arrive between death and removal; without this they would leave a second
    // ragdoll and count the kill again.
    if (weKilled) return;
    const bool local = IsLocal();
    if (currentHp > 0 && local) Shake();
    currentHp -= static_cast<float>(loss);
    if (zivoty) zivoty->text = std::to_string(static_cast<int>(currentHp));
    // Exactly 0 is still alive: 100 less two losses of 50 leaves 0, and the next loss of at least
    // 1 kills.
    if (currentHp >= 0) return;

    for (Transform* child : transform().children()) child->gameObject().SetActive(false);
    GameObject* body = LeaveRagdoll();
    const net::PlayerRef me = NetService::Of(engine()).service().localPlayer().ref;
    // Each client writes only its own player's counters: the victim's adds the death, the dealer's
    // adds the kill. A dealer equal to the victim means a fall or a self-inflicted blow, which
    // goes to the feed as a fall and earns no kill.
    if (local) {
        if (body) body->SendMessage("RespawnAfter");
        RaiseCounter("Deaths");
        StartCoroutine(RemoveLater(kRemoveDelay));
        if (dealer == me && networkObject)
            networkObject->SendMessage("PlayerFellDown",
                                       NetService::Of(engine()).service().localPlayer().name, false);
    } else {
        if (body) body->SendMessage("clearCamera");
        if (dealer == me) {
            if (networkObject) networkObject->SendMessage("AddKillNotification", gameObject().name, false);
            RaiseCounter("Kills");
        }
    }
    currentHp = 0;
    weKilled = true;
}

// Returns null when no template is set or it cannot be instantiated, so callers test the body
// before messaging it.
GameObject* PlayerDamage::LeaveRagdoll() {
    if (ragdoll.empty()) return nullptr;
    GameObject* body = engine().content().Instantiate(ragdoll);
    if (!body) return nullptr;
    body->transform().SetPosition(transform().position());
    body->transform().SetRotation(transform().rotation());
    return body;
}

// A missing or wrongly typed counter is taken as 0, so it becomes 1; a stored 4 becomes 5.
void PlayerDamage::RaiseCounter(const char* key) {
    net::RoomService& net = NetService::Of(engine()).service();
    int value = 0;
    const net::NetTable& props = net.localPlayer().properties;
    if (auto it = props.find(key); it != props.end()) {
        if (const auto* v = std::get_if<std::int32_t>(&it->second))
            value = *v;
        else
            log().Warning(std::string("PlayerDamage: the player's ") + key +
                          " is not a whole number; counted from 0");
    }
    net.SetLocalPlayerProperties({{key, static_cast<std::int32_t>(value + 1)}});
}

Coroutine PlayerDamage::RemoveLater(float seconds) {
    co_await WaitForSeconds(seconds);
    if (auto* view = NetworkedObject::Of(gameObject())) view->NetDestroy();
}

void PlayerDamage::SwapTeams() {
    if (auto* view = NetworkedObject::Of(gameObject())) view->Rpc("DoSwapTeams", net::RpcTarget::All);
}

// Runs on every client like a death, but counts nothing: each leaves a body, and only the owner's
// body brings a new fighter.
void PlayerDamage::DoSwapTeams() {
    GameObject* body = LeaveRagdoll();
    if (!IsLocal()) {
        if (body) body->SendMessage("clearCamera");
        return;
    }
    if (body) body->SendMessage("RespawnAfter");
    weKilled = true;
    StartCoroutine(RemoveLater(0));
}

// The cost is in hit points, not report units: 80 here takes 80, while a report of 80 takes 8.
// Nothing is sent at the hit, and death here leaves no ragdoll and raises no counter.
void PlayerDamage::LocalHit(float cost) {
    if (weKilled) return;
    if (currentHp > 0) Shake();
    currentHp -= cost;
    if (zivoty) zivoty->text = std::to_string(static_cast<int>(currentHp));
    if (currentHp < 0) {
        StartCoroutine(RemoveLater(kRemoveDelay));
        log().Debug("DEAD");
        currentHp = 0;
        weKilled = true;
    }
}

// From 100 hit points the second "raketa" kills (20, then -60), as does the 51st "bullet";
// "DeadTrigger" costs enough to kill at once.
void PlayerDamage::OnTriggerEnter(Collider& other) {
    if (!IsLocal()) return;
    const std::string& tag = other.gameObject().tag;
    if (tag == "raketa")
        LocalHit(80);
    else if (tag == "bullet")
        LocalHit(2);
    else if (tag == "DeadTrigger")
        LocalHit(1000);
}

}  // namespace vm
