/*
 * Mirrors the room's networked objects as game objects and carries their calls and state both
 * ways. Start listens, builds what the room already holds, spawns the local player and only then
 * lets held events through. From there the service's events create, destroy, call and update
 * objects through the map from network id to game object, while Update sends the state of local
 * objects at a limited rate. Every way out, whether a button, a lost connection or the scene's
 * end, leaves the room.
 */
#include "multiplayer/net/NetworkRoom.h"

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Weak.h"
#include "platform/net/NetService.h"
#include "platform/net/ValueCodec.h"
#include "platform/store/KeyValueStore.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace vm {

namespace {
// The cat controller and the props read this key to tell single player (1) from a room.
constexpr const char* kSingleKey = "single";
// The lower bound also keeps a rate of zero away from the division in Update.
constexpr float kMinSendRate = 1;
constexpr float kMaxSendRate = 30;
}  // namespace

void NetworkRoom::Describe(TypeBuilder<NetworkRoom>& t) {
    t.field("playerPrefab", &NetworkRoom::playerPrefab)
        .field("linkPrefab", &NetworkRoom::linkPrefab)
        .field("prefabs", &NetworkRoom::prefabs)
        .field("spawnCenter", &NetworkRoom::spawnCenter)
        .field("spawnExtent", &NetworkRoom::spawnExtent)
        .field("spawnYaw", &NetworkRoom::spawnYaw)
        .field("sendRate", &NetworkRoom::sendRate, FieldRange{kMinSendRate, kMaxSendRate})
        .field("seedCounters", &NetworkRoom::seedCounters);
    t.op("BackToLobby", &NetworkRoom::BackToLobby).op("SpawnLocalPlayer", &NetworkRoom::SpawnLocalPlayer);
}

NetworkRoom* NetworkRoom::Find(Engine& engine) { return engine.FindObjectOfType<NetworkRoom>(); }

net::RoomService& NetworkRoom::service() const { return NetService::Of(engine()).service(); }

void NetworkRoom::Awake() {
    // Before any cat of the scene starts and reads it.
    engine().store().SetInt(kSingleKey, 0);
}

// Outside a room nothing is seeded or spawned, but the component still listens and releases
// dispatch.
void NetworkRoom::Start() {
    net::RoomService& net = service();
    Listen();
    if (!net.inRoom()) {
        log().Warning("NetworkRoom: the map opened outside a room; nobody is spawned");
    } else {
        net::NetTable seed;
        const net::NetTable& have = net.localPlayer().properties;
        // Only missing counters are set to zero, so a value the player already carries is kept.
        // When none is missing, nothing is sent.
        for (const std::string& key : seedCounters)
            if (!have.contains(key)) seed[key] = std::int32_t{0};
        if (!seed.empty()) net.SetLocalPlayerProperties(seed);
        // The link is an object that exists to carry scene-wide calls; without one linkId_ stays 0
        // and SceneRpc declines to send.
        if (!linkPrefab.empty()) {
            const std::optional<int> link =
                net.Instantiate(linkPrefab, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
            if (link)
                linkId_ = *link;
            else
                log().Warning("NetworkRoom: the room refused the player's link; the chat cannot send");
        }
        // What the join announced went to the lobby, which builds nothing: the room's objects so
        // far are built here, and their announcements still waiting are skipped as known.
        const std::vector<net::NetObject> already = net.Objects();
        log().Debug("NetworkRoom: " + std::to_string(already.size()) +
                    " objects in the room before this player");
        for (const net::NetObject& o : already) OnObjectCreated(o);
        SpawnLocalPlayer();
    }
    // The lobby held the room's traffic back while this scene loaded.
    net.SetDispatchPaused(false);
}

void NetworkRoom::OnDestroy() {
    // The events would reach a scene that is gone; the next scene's component listens anew.
    net::RoomService& net = service();
    // Handlers are cleared before leaving, because the leftRoom handler would otherwise call
    // BackToLobby and replace the scene that is being loaded.
    net.SetEvents({});
    // Whatever took the player out of the map (the pause menu's way home) takes it out of the
    // room too: nobody stays in it as a cat that no longer moves.
    if (net.inRoom()) net.LeaveRoom();
}

void NetworkRoom::Listen() {
    net::RoomEvents e;
    e.objectCreated = Weak(this, [](NetworkRoom& self, const net::NetObject& o) { self.OnObjectCreated(o); });
    e.objectDestroyed = Weak(this, [](NetworkRoom& self, int id) { self.OnObjectDestroyed(id); });
    e.rpc = Weak(this, [](NetworkRoom& self, int id, const std::string& method, const net::NetValues& args,
                          net::PlayerRef sender) { self.OnRpc(id, method, args, sender); });
    e.stream = Weak(this, [](NetworkRoom& self, int id, const net::NetValues& values, net::PlayerRef sender) {
        self.OnStream(id, values, sender);
    });
    e.playerConnected = Weak(this, [](NetworkRoom& self, const net::Player& p) {
        self.log().Debug("Player connected: " + p.name);
    });
    e.playerDisconnected = Weak(this, [](NetworkRoom& self, const net::Player& p) {
        self.log().Debug("Player left: " + p.name);
        if (self.onPlayerLeft) self.onPlayerLeft(p);
    });
    // Leaving and losing the server both return to the lobby. When BackToLobby itself caused the
    // event, its flag stops the second run.
    e.leftRoom = Weak(this, [](NetworkRoom& self) {
        self.log().Debug("Left the room");
        self.BackToLobby();
    });
    e.disconnected = Weak(this, [](NetworkRoom& self) {
        self.log().Debug("Lost the room server");
        self.BackToLobby();
    });
    service().SetEvents(std::move(e));
}

// The extent is a half-size, and its y runs along world z: centre x 10 with extent x 4 gives 6 to
// 14. The height stays that of the centre, and the yaw is in degrees.
int NetworkRoom::SpawnLocalPlayer() {
    Random& random = engine().random();
    const glm::vec3 at = spawnCenter + glm::vec3(random.Range(-spawnExtent.x, spawnExtent.x), 0,
                                                 random.Range(-spawnExtent.y, spawnExtent.y));
    return SpawnLocalPlayerAt(at, glm::quat(glm::radians(glm::vec3(0, spawnYaw, 0))));
}

// Returns the new object's network id, or 0 when no player template is set or the room refuses.
int NetworkRoom::SpawnLocalPlayerAt(glm::vec3 position, glm::quat rotation) {
    if (playerPrefab.empty()) return 0;
    const std::optional<int> id = service().Instantiate(playerPrefab, position, rotation);
    if (!id) {
        log().Warning("NetworkRoom: the room refused the player's " + playerPrefab);
        return 0;
    }
    return *id;
}

void NetworkRoom::BackToLobby() {
    // The flag is raised before LeaveRoom, whose leftRoom event leads back into this method.
    if (leaving_) return;
    leaving_ = true;
    net::RoomService& net = service();
    if (net.inRoom() || net.detailedState() == net::DetailedState::Joining) net.LeaveRoom();
    engine().LoadScene(kLobbyScene);
}

// The test for an empty name matters when playerPrefab or linkPrefab is unset: without it, a
// peer's object with no template name would match the empty field.
bool NetworkRoom::Allowed(const std::string& prefab) const {
    return std::find(prefabs.begin(), prefabs.end(), prefab) != prefabs.end() ||
           (!prefab.empty() && (prefab == playerPrefab || prefab == linkPrefab));
}

void NetworkRoom::OnObjectCreated(const net::NetObject& object) {
    // Skips an id only while its game object is alive, so an entry whose object has gone can be
    // built anew.
    if (objects_.contains(object.id) && objects_[object.id].get()) return;
    if (!Allowed(object.prefab)) {
        // A template name from a peer picks what this client builds: only the map's own ones.
        log().Warning("NetworkRoom: object " + std::to_string(object.id) + " of player " +
                      std::to_string(object.owner.actorNumber) + " asks for '" + object.prefab +
                      "', which this map does not build; ignored");
        return;
    }
    // Set only for the duration of Instantiate, so that code run during the build can find the
    // announcement. It points at the caller's object and has to be cleared before this returns.
    building_ = &object;
    GameObject* built = engine().content().Instantiate(object.prefab);
    building_ = nullptr;
    if (!built) {
        log().Warning("NetworkRoom: no template " + object.prefab + "; object " + std::to_string(object.id) +
                      " is not built");
        return;
    }
    built->transform().SetPosition(object.position);
    built->transform().SetRotation(object.rotation);
    // A template without the network component gets one here, so everything in the map can be
    // bound, called and streamed.
    NetworkedObject* view = built->GetComponent<NetworkedObject>();
    if (!view) view = built->AddComponent<NetworkedObject>();
    view->Bind(object);
    objects_[object.id] = Ref<GameObject>(built);
    log().Debug("NetworkRoom: built " + object.prefab + " " + std::to_string(object.id) + " of player " +
                std::to_string(object.owner.actorNumber));
}

// An unknown id is normal, for example an object refused by Allowed. The entry is erased even if
// its game object is already gone.
void NetworkRoom::OnObjectDestroyed(int id) {
    const auto it = objects_.find(id);
    if (it == objects_.end()) return;
    if (GameObject* o = it->second.get()) engine().Destroy(*o);
    objects_.erase(it);
}

// The name must equal an operation registered on the receiver's type, since OnRpc looks it up
// there. Registering the same name again replaces the former receiver.
void NetworkRoom::AddSceneCall(const std::string& method, Component& receiver) {
    sceneCalls_[method] = Ref<Component>(&receiver);
}

// Sends the call on the link object's id. False means that nothing was sent, for want of a link or
// a room.
bool NetworkRoom::SceneRpc(const std::string& method, net::RpcTarget target, const net::NetValues& args) {
    if (linkId_ == 0 || !service().inRoom()) return false;
    service().Rpc(linkId_, method, target, args);
    return true;
}

// May return an object whose destruction is pending; OnRpc and OnStream test for that themselves.
GameObject* NetworkRoom::ObjectOf(int id) const {
    const auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second.get();
}

std::vector<NetworkedObject*> NetworkRoom::Objects() const {
    std::vector<NetworkedObject*> out;
    for (const auto& [id, ref] : objects_)
        if (GameObject* o = ref.get(); o && !o->destroying())
            if (auto* view = o->GetComponent<NetworkedObject>()) out.push_back(view);
    return out;
}

void NetworkRoom::OnRpc(int id, const std::string& method, const net::NetValues& args,
                        net::PlayerRef sender) {
    GameObject* target = ObjectOf(id);
    auto* view = target && !target->destroying() ? target->GetComponent<NetworkedObject>() : nullptr;
    if (!view) {
        // Its owner left, or it went in this frame: the call has nobody to run on.
        log().Debug("NetworkRoom: call " + method + " for object " + std::to_string(id) +
                    ", which is not here; dropped");
        return;
    }
    // The addressed object has first claim on a call; scene receivers are tried only when it
    // declines.
    if (view->Deliver(method, args, sender)) return;
    if (auto it = sceneCalls_.find(method); it != sceneCalls_.end())
        if (Component* receiver = it->second.get()) {
            const auto* op = receiver->Type().FindOperation(method);
            if (op) {
                // An operation takes a single value, so the sender and the full argument list are
                // put beside it for the length of the call. Both are cleared afterwards because
                // `args` belongs to the caller.
                sceneSender_ = sender;
                sceneArgs_ = &args;
                op->call(*receiver, NetworkedObject::FirstArgument(args));
                sceneSender_ = {};
                sceneArgs_ = nullptr;
                return;
            }
        }
    log().Warning("NetworkRoom: nothing on '" + target->name + "' takes the call " + method + "; dropped");
}

void NetworkRoom::OnStream(int id, const net::NetValues& values, net::PlayerRef sender) {
    GameObject* target = ObjectOf(id);
    auto* view = target && !target->destroying() ? target->GetComponent<NetworkedObject>() : nullptr;
    if (!view) return;
    // Only the owner may move an object, and a local one takes its state from this client, so
    // updates from anyone else are dropped before they are read.
    if (view->isLocal || sender != view->owner()) {
        log().Warning("NetworkRoom: stream update of '" + target->name + "' from player " +
                      std::to_string(sender.actorNumber) + ", who does not own it; dropped");
        return;
    }
    ++updatesReceived_;
    view->ReadState(values);
}

void NetworkRoom::Update() {
    if (!service().inRoom()) return;
    // Unscaled time keeps the send rate steady when game time is slowed or stopped.
    const float dt = engine().time().unscaledDeltaTime;
    streamSeconds_ += dt;
    sinceSend_ += dt;
    // At a rate of 10 the period is 0.1 seconds; a frame that brings the total to 0.35 sends once
    // and carries 0.05 over.
    const float period = 1.0f / std::clamp(sendRate, kMinSendRate, kMaxSendRate);
    if (sinceSend_ < period) return;
    // One update per period, however long the frame was: a stall sends no burst afterwards.
    sinceSend_ = std::fmod(sinceSend_, period);
    SendStreams();
}

void NetworkRoom::SendStreams() {
    for (NetworkedObject* view : Objects()) {
        // Remote copies are never sent back, and a disabled local object falls silent until it is
        // enabled again.
        if (!view->isLocal || !view->isActiveAndEnabled()) continue;
        net::NetValues values = view->WriteState();
        if (values.empty()) continue;
        // Counts the encoded values plus four bytes for the object's id.
        bytesSent_ += net::EncodeValues(values).size() + sizeof(std::int32_t);
        ++updatesSent_;
        service().Stream(view->viewId, values);
    }
}

}  // namespace vm
