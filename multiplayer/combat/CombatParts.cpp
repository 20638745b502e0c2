/*
 * Runs the play around a fighter: random placement, the return after a death, weapon flashes,
 * steering and firing, and timed rounds. FighterControl reads input in Update, announces a shot
 * through PlayerNetworkController and hands a hit to PlayerDamage::TotalDamage. PlayerDamage in
 * turn messages RagdollBody, which asks NetworkRoom for a new fighter, and CombatRound, which
 * keeps the feed. CombatRound has to read the room's mode before it picks a team, and the scores
 * before it clears the counters.
 */
#include "multiplayer/combat/CombatParts.h"

#include "multiplayer/combat/PlayerDamage.h"
#include "multiplayer/combat/PlayerNetworkController.h"
#include "multiplayer/net/NetworkRoom.h"
#include "multiplayer/ui/ScoreBoard.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/net/NetService.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace vm {

// ---- RespawnController ----

void RespawnController::Describe(TypeBuilder<RespawnController>& t) {
    t.field("StartingMinHeight", &RespawnController::StartingMinHeight)
        .field("StartingMaxHeight", &RespawnController::StartingMaxHeight)
        .field("StartingRange", &RespawnController::StartingRange)
        .field("RespawnCollider", &RespawnController::RespawnCollider);
}

// StartingRange lies on the ground plane: its y and w give the start and depth along world z,
// while the height has its own two limits. With the defaults, x and z fall between -5 and 5 and
// the height between 20 and 40.
void RespawnController::PlaceAtStart() {
    Random& r = engine().random();
    const glm::vec4& range = StartingRange;
    transform().SetPosition({r.Range(range.x, range.x + range.z),
                             r.Range(StartingMinHeight, StartingMaxHeight),
                             r.Range(range.y, range.y + range.w)});
}

void RespawnController::OnCollisionEnter(const Collision& collision) {
    // With no RespawnCollider set, no contact resets the object.
    if (RespawnCollider && collision.collider == RespawnCollider.get()) PlaceAtStart();
}

// ---- RagdollBody ----

void RagdollBody::Describe(TypeBuilder<RagdollBody>& t) {
    t.field("respawnSeconds", &RagdollBody::respawnSeconds).field("lifetime", &RagdollBody::lifetime);
    t.op("RespawnAfter", &RagdollBody::RespawnAfter).op("clearCamera", &RagdollBody::clearCamera);
}

void RagdollBody::RespawnAfter() {
    // The wait runs on this body's own component, so keep respawnSeconds below lifetime: by
    // default the fighter returns at 3 seconds and the body goes at 8.
    StartCoroutine(Respawn());
    engine().Destroy(gameObject(), lifetime);
}

void RagdollBody::clearCamera() { engine().Destroy(gameObject(), lifetime); }

Coroutine RagdollBody::Respawn() {
    co_await WaitForSeconds(respawnSeconds);
    // The room is looked up after the wait because it may have gone by then; without one, nobody
    // is spawned.
    if (NetworkRoom* room = NetworkRoom::Find(engine())) room->SpawnLocalPlayer();
}

// ---- WeaponModel ----

void WeaponModel::Describe(TypeBuilder<WeaponModel>& t) {
    t.field("flash", &WeaponModel::flash).field("effects", &WeaponModel::effects);
    t.op("syncMachineGun", &WeaponModel::syncMachineGun).op("syncKnife", &WeaponModel::syncKnife);
}

// The aiming error comes with the relayed call but does not change the effect, which is the same
// flash as for a knife.
void WeaponModel::syncMachineGun(float) {
    ++effects;
    StartCoroutine(Flash());
}

void WeaponModel::syncKnife() {
    ++effects;
    StartCoroutine(Flash());
}

Coroutine WeaponModel::Flash() {
    if (flash) flash->SetActive(true);
    co_await WaitForSeconds(0.08);
    // Tested again, since the object may have been destroyed during the wait.
    if (flash) flash->SetActive(false);
}

// ---- FighterControl ----

void FighterControl::Describe(TypeBuilder<FighterControl>& t) {
    t.field("moveSpeed", &FighterControl::moveSpeed)
        .field("turnPerPixel", &FighterControl::turnPerPixel)
        .field("weapon", &FighterControl::weapon);
    t.op("Fire", &FighterControl::Fire).op("SwitchWeapon", &FighterControl::SwitchWeapon);
}

// Damage is in report units, of which PlayerDamage::Loss takes a tenth. Death needs hit points
// below zero, so a fighter with 100 falls to the third machete blow (50, 0, -50) and to the sixth
// rifle hit (0 after five, then -20).
const std::vector<FighterControl::Weapon>& FighterControl::Weapons() {
    // A machete that takes half the hit points at arm's length, a rifle that takes a fifth.
    static const std::vector<Weapon> kWeapons = {{"machete", 500, 2.2f}, {"mp5", 200, 60}};
    return kWeapons;
}

bool FighterControl::IsLocal() const {
    const NetworkedObject* view = NetworkedObject::Of(gameObject());
    return !view || view->isLocal;
}

void FighterControl::Start() {
    // The remainder keeps a weapon number set through the field within the table: 5 becomes entry
    // 1, the mp5.
    if (auto* net = gameObject().GetComponent<PlayerNetworkController>())
        net->currentWeaponName = Weapons()[static_cast<std::size_t>(weapon) % Weapons().size()].name;
}

void FighterControl::SwitchWeapon() {
    weapon = (weapon + 1) % static_cast<int>(Weapons().size());
    if (auto* net = gameObject().GetComponent<PlayerNetworkController>())
        net->currentWeaponName = Weapons()[static_cast<std::size_t>(weapon)].name;
}

// Only the owner's living fighter fires. The shot first goes out as an effect for the other
// clients, then is traced here, so the shooter's client alone decides who was hit.
void FighterControl::Fire() {
    auto* net = gameObject().GetComponent<PlayerNetworkController>();
    auto* damage = gameObject().GetComponent<PlayerDamage>();
    if (!IsLocal() || !net || (damage && damage->weKilled)) return;
    const Weapon& w = Weapons()[static_cast<std::size_t>(weapon) % Weapons().size()];
    // Update counts this down and then clears strileni, which the stream carries to the copies.
    // Another attack within the time starts the count afresh.
    attackLeft_ = attackSeconds;
    net->strileni = true;
    const bool melee = PlayerNetworkController::IsMelee(w.name);
    Random& random = engine().random();
    // Up to 1.5 degrees to either side. The same value goes out with the effect call and turns the
    // ray below; a melee blow goes straight ahead.
    const float error = melee ? 0 : random.Range(-1.5f, 1.5f);
    if (melee)
        net->syncKnife();
    else
        net->syncMachineGun(error);
    const glm::vec3 eye = transform().position() + glm::vec3(0, 1.5f, 0);
    // The error is applied after the fighter's own rotation, so it swings the aim about the
    // world's vertical axis.
    const glm::vec3 ahead =
        glm::quat(glm::radians(glm::vec3(0, error, 0))) * (transform().rotation() * glm::vec3(0, 0, 1));
    // Hits are taken in the order RaycastAll gives them. The first one outside the shooter ends
    // the loop even if it has no PlayerDamage, so a wall uses up the shot.
    for (const RaycastHit& hit : Physics::Of(engine()).RaycastAll(eye, ahead, w.range)) {
        GameObject* struck = hit.gameObject();
        bool own = false;
        // Climbs from the struck object to the root, because a hit may land on a child such as a
        // weapon model; meeting this transform on the way means the shooter hit itself.
        for (const Transform* at = struck ? &struck->transform() : nullptr; at; at = at->parent())
            own |= at == &transform();
        if (!struck || own) continue;
        if (auto* victim = struck->GetComponentInParent<PlayerDamage>()) {
            if (victim != damage) victim->TotalDamage(w.damage);
        }
        break;
    }
}

void FighterControl::Update() {
    auto* net = gameObject().GetComponent<PlayerNetworkController>();
    // Runs ahead of the checks for a local, living fighter, so an attack under way at the moment
    // of death still ends.
    if (attackLeft_ > 0) {
        attackLeft_ -= engine().time().deltaTime;
        if (attackLeft_ <= 0 && net) net->strileni = false;
    }
    if (!IsLocal()) return;
    if (auto* damage = gameObject().GetComponent<PlayerDamage>(); damage && damage->weKilled) return;
    // The player's own weapon in its hand (the copies show theirs from the stream).
    if (net && net->thirdPersonWeapons)
        for (Transform* child : net->thirdPersonWeapons->transform().children())
            if (child->gameObject().activeSelf() != (child->gameObject().name == net->currentWeaponName))
                child->gameObject().SetActive(child->gameObject().name == net->currentWeaponName);
    Input& input = Input::Of(engine());
    const float dt = engine().time().deltaTime;
    // Mouse aim: the fighter turns with the pointer's sideways movement; Q and E turn too.
    const glm::vec2 mouse = input.mousePosition();
    // The first frame has no earlier pointer position to compare with, so it does not turn. Later,
    // 40 pixels to the right give 10 degrees at the default rate.
    float yaw = mouseKnown_ ? (mouse.x - lastMouse_.x) * turnPerPixel : 0;
    lastMouse_ = mouse;
    mouseKnown_ = true;
    if (input.GetKey(KeyCode::Q)) yaw -= 120 * dt;
    if (input.GetKey(KeyCode::E)) yaw += 120 * dt;
    if (yaw != 0) transform().Rotate(glm::vec3(0, yaw, 0));
    float forward = 0, side = 0;
    if (input.GetKey(KeyCode::W) || input.GetKey(KeyCode::UpArrow)) forward += 1;
    if (input.GetKey(KeyCode::S) || input.GetKey(KeyCode::DownArrow)) forward -= 1;
    if (input.GetKey(KeyCode::D) || input.GetKey(KeyCode::RightArrow)) side += 1;
    if (input.GetKey(KeyCode::A) || input.GetKey(KeyCode::LeftArrow)) side -= 1;
    // The turn has already been applied, so the keys move the fighter along this frame's heading.
    glm::vec3 motion = transform().rotation() * glm::vec3(side, 0, forward) * moveSpeed * dt;
    if (auto* cc = gameObject().GetComponent<CharacterController>()) {
        // fall_ is the downward speed: it grows by 9.81 each second in the air and drops to 0 on
        // the ground.
        fall_ = cc->isGrounded() ? 0 : fall_ + 9.81f * dt;
        // The extra 1 keeps a slight downward push while grounded, so the controller goes on
        // touching the floor and isGrounded stays meaningful. After half a second of falling the
        // speed is about 5.9.
        motion.y = -(fall_ + 1) * dt;
        cc->Move(motion);
    } else {
        transform().SetPosition(transform().position() + motion);
    }
    if (input.GetMouseButtonDown(0) || input.GetKeyDown(KeyCode::F) || input.GetKeyDown(KeyCode::Space))
        Fire();
    // The number keys do not pick a fixed entry; they step to the next weapon just as Tab does.
    if (input.GetKeyDown(KeyCode::Tab) || input.GetKeyDown(KeyCode::Alpha1) ||
        input.GetKeyDown(KeyCode::Alpha2))
        SwitchWeapon();
}

// ---- CombatRound ----

void CombatRound::Describe(TypeBuilder<CombatRound>& t) {
    t.field("guiSKin", &CombatRound::guiSKin)
        .field("roundDuration", &CombatRound::roundDuration)
        .field("gameMode", &CombatRound::gameMode)
        .field("timeLeft", &CombatRound::timeLeft)
        .field("winner", &CombatRound::winner);
    t.op("AddKillNotification", &CombatRound::AddKillNotification)
        .op("PlayerFellDown", &CombatRound::PlayerFellDown);
}

// With two red and one blue the answer is Blue; with one each it is Red. Modes other than "TDM"
// give an empty name.
std::string CombatRound::TeamFor(const std::string& mode, int red, int blue) {
    if (mode != "TDM") return "";
    return blue < red ? "Blue" : "Red";
}

void CombatRound::Start() {
    net::RoomService& net = NetService::Of(engine()).service();
    if (const net::RoomInfo* room = net.currentRoom()) {
        const auto& props = room->properties;
        // A missing property keeps the present duration silently, while one of the wrong type or
        // outside 30 to 3600 keeps it with a warning.
        if (auto it = props.find("RoundDuration"); it != props.end()) {
            const auto* d = std::get_if<std::int32_t>(&it->second);
            if (d && *d >= 30 && *d <= 3600)
                roundDuration = *d;
            else
                log().Warning("CombatRound: the room's RoundDuration is not 30 to 3600 seconds; " +
                              std::to_string(kDefaultRound) + " it is");
        }
        if (auto it = props.find("GameMode"); it != props.end())
            if (const auto* m = std::get_if<std::string>(&it->second)) gameMode = *m == "TDM" ? "TDM" : "DM";
    }
    timeLeft = static_cast<float>(roundDuration);
    int red = 0, blue = 0;
    for (const net::Player& p : net.players()) {
        // The local player is left out, since a team name kept from earlier would count toward the
        // side it is about to choose.
        if (p.isLocal) continue;
        if (auto it = p.properties.find("TeamName"); it != p.properties.end())
            if (const auto* team = std::get_if<std::string>(&it->second)) {
                if (*team == "Blue") ++blue;
                if (*team == "Red") ++red;
            }
    }
    // Outside "TDM" this writes an empty name, which also clears a team left over from before.
    if (net.inRoom()) net.SetLocalPlayerProperties({{"TeamName", TeamFor(gameMode, red, blue)}});
}

// feed and feedTimes_ are parallel, so each line added or dropped needs the same change in both. A
// sixth line pushes out the oldest.
void CombatRound::Feed(std::string line) {
    feed.push_back(std::move(line));
    feedTimes_.push_back(engine().time().time);
    if (feed.size() > 5) {
        feed.erase(feed.begin());
        feedTimes_.erase(feedTimes_.begin());
    }
}

void CombatRound::AddKillNotification(std::string name) { Feed("You killed " + name); }
void CombatRound::PlayerFellDown(std::string name) { Feed(name + " fell"); }

void CombatRound::EndRound() {
    net::RoomService& net = NetService::Of(engine()).service();
    // The rows are read before the counters are reset below, or the winner would be picked from
    // zeros.
    const auto rows = ScoreBoard::Rows(net.players());
    winner = rows.empty() ? "nobody" : rows.front().name;
    shownUntil_ = engine().time().time + 5;
    // A new round: everyone's own counters start again.
    if (net.inRoom()) net.SetLocalPlayerProperties({{"Kills", std::int32_t{0}}, {"Deaths", std::int32_t{0}}});
    // The next round starts at once at its full length, while the winner's banner stays up for
    // five seconds of it.
    timeLeft = static_cast<float>(roundDuration);
}

void CombatRound::Update() {
    timeLeft -= engine().time().deltaTime;
    if (timeLeft <= 0) EndRound();
    const float now = engine().time().time;
    // Times are appended in order, so the front is the oldest and the loop can stop at the first
    // line no more than six seconds old.
    while (!feedTimes_.empty() && now - feedTimes_.front() > 6) {
        feed.erase(feed.begin());
        feedTimes_.erase(feedTimes_.begin());
    }
    if (!winner.empty() && now > shownUntil_) winner.clear();
}

void CombatRound::OnGUI() {
    Gui& gui = Gui::Of(engine());
    gui.SetSkin(guiSKin);
    gui.depth = 1;
    const auto w = static_cast<float>(engine().screen().width);
    // Rounding up keeps 0:00 for the true end: 59.2 seconds show as 1:00 and 125.3 as 2:06.
    const int left = std::max(0, static_cast<int>(std::ceil(timeLeft)));
    std::string mode = gameMode == "TDM" ? "TEAM DEATHMATCH" : "DEATHMATCH";
    gui.Box({w / 2 - 110, 10, 220, 30}, fmt::format("{}  {}:{:02}", mode, left / 60, left % 60));
    float y = 50;
    for (const std::string& line : feed) {
        gui.Label({10, y, 300, 22}, line);
        y += 22;
    }
    // The hit points are found through the room's objects, so the box is missing while the local
    // player has no fighter, as between death and respawn.
    NetworkRoom* room = NetworkRoom::Find(engine());
    if (room)
        for (NetworkedObject* v : room->Objects())
            if (v->isLocal)
                if (auto* dmg = v->gameObject().GetComponent<PlayerDamage>())
                    gui.Box({10, 10, 120, 30}, "HP " + std::to_string(static_cast<int>(dmg->currentHp)));
    if (!winner.empty()) {
        const auto h = static_cast<float>(engine().screen().height);
        gui.Box({w / 2 - 160, h / 2 - 30, 320, 60}, "ROUND OVER - " + winner + " WINS");
    }
}

}  // namespace vm
