// The loopback client: requests go to the hub at once, answers wait in its queue until Poll.
#include "platform/net/LoopbackRoomService.h"

#include "platform/core/Log.h"

#include <fmt/format.h>

#include <type_traits>
#include <utility>

namespace vm::net {

namespace lb = loopback;

// A null hub falls back to the one shared by the process, so clients built without a hub all meet
// there. The hub is handed a raw pointer to the log, so the log has to outlive this client.
LoopbackRoomService::LoopbackRoomService(std::shared_ptr<LoopbackHub> hub, Log& log)
    : hub_(hub ? std::move(hub) : LoopbackHub::Process()), log_(log) {
    // This id names the client in every later hub call, up to Detach in the destructor.
    id_ = hub_->Attach(&log_);
    local_.isLocal = true;
}

LoopbackRoomService::~LoopbackRoomService() { hub_->Detach(id_); }

// Hands the condition back so that a guard can test and log in one `if`. The reason is built even
// when nothing is refused.
bool LoopbackRoomService::Refuse(bool cond, std::string_view what, const std::string& reason) const {
    if (cond) log_.Warning(fmt::format("room service: {} refused: {}", what, reason));
    return cond;
}

void LoopbackRoomService::SetEvents(RoomEvents events) { events_ = std::move(events); }

// Only starts the attempt: state_ becomes Connected when Poll applies the hub's Connected message,
// so a caller can't join a room straight after this returns.
void LoopbackRoomService::Connect(const std::string& gameVersion) {
    if (Refuse(state_ != ClientState::Disconnected, "connect", "the client is not disconnected")) return;
    if (Refuse(gameVersion.empty(), "connect", "no game version")) return;
    state_ = ClientState::Connecting;
    detailed_ = DetailedState::Connecting;
    // An unreachable server answers nothing: the attempt fails only when it times out, as over a
    // network, so a client that retries at once does not retry (and log) every frame.
    if (!hub_->reachable()) {
        // Poll counts this down and calls the hub's Connect when it reaches zero. With a count of
        // 3, the third Poll from now makes the call.
        attemptPolls_ = kAttemptPolls;
        return;
    }
    hub_->Connect(id_);
}

void LoopbackRoomService::Disconnect() {
    if (state_ == ClientState::Disconnected || state_ == ClientState::Disconnecting) return;
    // A join still waiting and a running countdown are both cancelled; otherwise the next Poll
    // could send the join, or connect again, after the disconnect.
    pending_ = nullptr;
    attemptPolls_ = 0;
    state_ = ClientState::Disconnecting;
    detailed_ = DetailedState::Disconnecting;
    hub_->Disconnect(id_);
}

// Leaves state_ as it is: the client counts as connected until Poll applies the Disconnected
// message, which also clears the room.
void LoopbackRoomService::Drop() {
    pending_ = nullptr;
    hub_->Drop(id_);
}

void LoopbackRoomService::JoinRoom(const std::string& name) {
    if (Refuse(detailed_ != DetailedState::InLobby, "join", "the client is not in the lobby")) {
        // The refusal goes through the queue, so joinFailed fires from Poll in order with other
        // events and never from inside this call.
        hub_->Tell(id_, lb::JoinFailed{0, "not in the lobby"});
        return;
    }
    // Set before the request goes out, so a second join or create is refused by the check above
    // and can't overwrite the single pending_ slot.
    detailed_ = DetailedState::Joining;
    // Sent on the next Poll, as a network client sends on its tick: a name set in the same frame
    // goes with the join.
    pending_ = [this, name] { hub_->Join(id_, name, local_.name, local_.properties); };
}

void LoopbackRoomService::CreateRoom(const std::string& name, int maxPlayers, const NetTable& properties,
                                     const std::vector<std::string>& shownProperties) {
    if (Refuse(detailed_ != DetailedState::InLobby, "create", "the client is not in the lobby")) {
        hub_->Tell(id_, lb::CreateFailed{0, "not in the lobby"});
        return;
    }
    detailed_ = DetailedState::Joining;
    // The room arguments are copied into the closure, while the player's name and properties are
    // read through `this` when Poll runs it.
    pending_ = [this, name, maxPlayers, properties, shownProperties] {
        hub_->Create(id_, name, maxPlayers, properties, shownProperties, local_.name, local_.properties);
    };
}

// The pointer refers to room_ itself and is dead once ClearRoom runs, so don't keep it across
// Poll.
const RoomInfo* LoopbackRoomService::currentRoom() const { return room_ ? &*room_ : nullptr; }

void LoopbackRoomService::LeaveRoom() {
    if (detailed_ != DetailedState::InRoom && detailed_ != DetailedState::Joining) return;
    if (pending_) {
        // The request never went out: there is nothing to leave.
        pending_ = nullptr;
        // No message will follow in this case, so the state is put back here and leftRoom does not
        // fire.
        detailed_ = DetailedState::InLobby;
        return;
    }
    // The room stays readable until Poll applies LeftRoom; the later JoinedLobby message turns
    // Leaving into InLobby.
    detailed_ = DetailedState::Leaving;
    hub_->Leave(id_);
}

void LoopbackRoomService::SetLocalPlayerName(const std::string& name) {
    // Outside a room the name waits for the next join, which checks it.
    if (room_ && !hub_->SetName(id_, name)) return;
    local_.name = name;
}

void LoopbackRoomService::SetLocalPlayerProperties(const NetTable& changed) {
    if (room_) {
        // In a room the hub decides, and a refusal leaves the local table untouched. Outside one
        // the table is checked here against the same limits.
        if (!hub_->SetProperties(id_, changed)) return;
    } else if (std::string p = TableProblem(changed, hub_->limits()); Refuse(!p.empty(), "properties", p)) {
        return;
    }
    // Merges rather than replaces: an empty value removes its key. {a: 1, b: 2} changed by {a:
    // empty, c: 3} becomes {b: 2, c: 3}.
    for (const auto& [k, v] : changed) {
        if (std::holds_alternative<std::monostate>(v))
            local_.properties.erase(k);
        else
            local_.properties[k] = v;
    }
}

// Lists players by ascending actor number, slotting the local one in before the first higher
// number. This relies on others_ iterating in that order. As actor 2 among 1 and 3 the result is
// 1, 2, 3; as actor 4 the loop never places it and the last check appends it.
std::vector<Player> LoopbackRoomService::players() const {
    std::vector<Player> out;
    if (!room_) return out;
    bool localAdded = false;
    for (const auto& [actor, p] : others_) {
        if (!localAdded && actor > local_.ref.actorNumber) {
            out.push_back(local_);
            localAdded = true;
        }
        out.push_back(p);
    }
    if (!localAdded) out.push_back(local_);
    return out;
}

// Returns the id at once, but Object(id) stays null until Poll applies the ObjectCreated message.
std::optional<int> LoopbackRoomService::Instantiate(const std::string& prefab, glm::vec3 position,
                                                    glm::quat rotation) {
    if (Refuse(!room_, "instantiate", "not in a room")) return std::nullopt;
    const int range = hub_->limits().objectRange;
    const int base = local_.ref.actorNumber * range;
    // The next free id of the actor's range: ids of destroyed objects come round again last.
    for (int tries = 0; tries < range - 1; ++tries) {
        const int id = base + nextObject_;
        // Cycles through 1 to range - 1. With a range of 1000, actor 3 gets 3001 to 3999, then 999
        // % 999 + 1 leads back to 3001. Advancing before the hub call also keeps two objects made
        // in the same frame apart, as objects_ doesn't hold the first one yet.
        nextObject_ = nextObject_ % (range - 1) + 1;
        if (objects_.count(id)) continue;
        if (!hub_->Instantiate(id_, id, prefab, position, rotation)) return std::nullopt;
        return id;
    }
    Refuse(true, "instantiate", "every id of the actor is in use");
    return std::nullopt;
}

std::vector<NetObject> LoopbackRoomService::Objects() const {
    std::vector<NetObject> out;
    for (const auto& [id, o] : objects_) out.push_back(o);
    return out;
}

// Null for an unknown id. The pointer goes into objects_, so it ends with the object or the room;
// Objects returns copies that outlast both.
const NetObject* LoopbackRoomService::Object(int objectId) const {
    auto it = objects_.find(objectId);
    return it == objects_.end() ? nullptr : &it->second;
}

// The object remains in objects_ until Poll applies ObjectDestroyed.
void LoopbackRoomService::Destroy(int objectId) {
    if (Refuse(!room_, "destroy", "not in a room")) return;
    hub_->Destroy(id_, objectId);
}

void LoopbackRoomService::Rpc(int objectId, const std::string& method, RpcTarget target,
                              const NetValues& args) {
    if (Refuse(!room_, "call " + method, "not in a room")) return;
    hub_->Rpc(id_, objectId, method, target, args);
}

void LoopbackRoomService::Stream(int objectId, const NetValues& values) {
    if (Refuse(!room_, "stream", "not in a room")) return;
    hub_->Stream(id_, objectId, values);
}

// ---------------------------------------------------------------------------------------------
// Delivery

void LoopbackRoomService::Poll() {
    // The countdown and the pending request run even while paused; pausing holds back only the
    // delivery of messages.
    if (attemptPolls_ > 0 && --attemptPolls_ == 0) hub_->Connect(id_);
    if (auto request = std::exchange(pending_, nullptr)) request();
    if (paused_) return;
    // Only what has arrived so far: a handler that calls to all would otherwise feed this loop.
    std::deque<lb::Message> batch = hub_->Take(id_);
    while (!batch.empty()) {
        // Checked before each message because a handler may pause midway. If A's handler pauses
        // during A, B, C, then B and C return to the front, ahead of anything queued since.
        if (paused_) {
            hub_->PutBack(id_, std::move(batch));
            return;
        }
        lb::Message message = std::move(batch.front());
        batch.pop_front();
        Apply(message);
    }
}

// Keeps the local name and properties, which go along with the next join. Ids restart because the
// actor number they build on is reset too.
void LoopbackRoomService::ClearRoom() {
    room_.reset();
    others_.clear();
    objects_.clear();
    local_.ref = {};
    nextObject_ = 1;
}

// Each branch updates the client's state before firing its event, so a handler sees the new state.
// A `return` inside the visitor skips just this message.
void LoopbackRoomService::Apply(lb::Message& message) {
    // Handlers are copied before the call: one may replace the events while it runs.
    std::visit(
        [this](auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, lb::Connected>) {
                state_ = ClientState::Connected;
                detailed_ = DetailedState::InLobby;
                if (auto f = events_.connected) f();
            } else if constexpr (std::is_same_v<M, lb::Disconnected>) {
                state_ = ClientState::Disconnected;
                detailed_ = DetailedState::Disconnected;
                roomList_.clear();
                ClearRoom();
                if (auto f = events_.disconnected) f();
            } else if constexpr (std::is_same_v<M, lb::JoinedLobby>) {
                // Only Leaving is changed: a connected handler may already have called JoinRoom,
                // and its Joining must survive this message.
                if (detailed_ == DetailedState::Leaving) detailed_ = DetailedState::InLobby;
                if (auto f = events_.joinedLobby) f();
            } else if constexpr (std::is_same_v<M, lb::RoomList>) {
                roomList_ = std::move(m.rooms);
            } else if constexpr (std::is_same_v<M, lb::Welcome>) {
                // Clears what is left of an earlier room, so the lists below hold nothing but this
                // one's players and objects.
                ClearRoom();
                room_ = std::move(m.room);
                local_.ref = {m.actor};
                for (Player& p : m.players) {
                    if (p.ref.actorNumber == m.actor) {
                        // Only name and properties are copied, which leaves the isLocal flag set
                        // in the constructor intact.
                        local_.name = p.name;
                        local_.properties = p.properties;
                    } else {
                        others_[p.ref.actorNumber] = std::move(p);
                    }
                }
                for (NetObject& o : m.objects) {
                    // Ownership is worked out by each client from its own actor number: an object
                    // of actor 2 is not local to actor 3.
                    o.isLocal = o.owner.actorNumber == m.actor;
                    objects_[o.id] = std::move(o);
                }
                detailed_ = DetailedState::InRoom;
                // This handler may itself call Poll and lose the room, hence the check below. The
                // loop walks a copy of the map for the same reason.
                if (auto f = events_.joinedRoom) f();
                // The joiner builds what is already there as it would build a new object.
                if (room_)
                    for (const auto& [id, o] : std::map<int, NetObject>(objects_))
                        if (auto f = events_.objectCreated) f(o);
            } else if constexpr (std::is_same_v<M, lb::JoinFailed>) {
                // The check keeps a client that asked from inside a room InRoom when its refusal
                // arrives.
                if (detailed_ == DetailedState::Joining) detailed_ = DetailedState::InLobby;
                if (auto f = events_.joinFailed) f(m.code, m.message);
            } else if constexpr (std::is_same_v<M, lb::CreateFailed>) {
                if (detailed_ == DetailedState::Joining) detailed_ = DetailedState::InLobby;
                if (auto f = events_.createFailed) f(m.code, m.message);
            } else if constexpr (std::is_same_v<M, lb::LeftRoom>) {
                // detailed_ is not changed here, so after LeaveRoom a join made from the leftRoom
                // handler is still refused; joinedLobby is the first event where it works.
                ClearRoom();
                if (auto f = events_.leftRoom) f();
            } else if constexpr (std::is_same_v<M, lb::PlayerJoined>) {
                if (!room_) return;
                others_[m.player.ref.actorNumber] = m.player;
                // others_ leaves out the local player, hence the one added.
                room_->playerCount = static_cast<int>(others_.size()) + 1;
                if (auto f = events_.playerConnected) f(m.player);
            } else if constexpr (std::is_same_v<M, lb::PlayerLeft>) {
                auto it = others_.find(m.actor);
                if (!room_ || it == others_.end()) return;
                // Moved out before the erase, so the handler still receives the name and
                // properties of the player who left.
                const Player gone = std::move(it->second);
                others_.erase(it);
                room_->playerCount = static_cast<int>(others_.size()) + 1;
                if (auto f = events_.playerDisconnected) f(gone);
            } else if constexpr (std::is_same_v<M, lb::PlayerName>) {
                if (!room_) return;
                if (m.actor == local_.ref.actorNumber)
                    local_.name = m.name;
                else if (auto it = others_.find(m.actor); it != others_.end())
                    it->second.name = m.name;
            } else if constexpr (std::is_same_v<M, lb::PlayerProps>) {
                if (!room_) return;
                Player* p = m.actor == local_.ref.actorNumber ? &local_ : nullptr;
                if (!p)
                    if (auto it = others_.find(m.actor); it != others_.end()) p = &it->second;
                if (!p) return;
                for (const auto& [k, v] : m.changed) {
                    if (std::holds_alternative<std::monostate>(v))
                        p->properties.erase(k);
                    else
                        p->properties[k] = v;
                }
                // The handler gets the merged player and the raw change, whose empty values show
                // which keys were removed.
                if (auto f = events_.playerPropertiesChanged) f(*p, m.changed);
            } else if constexpr (std::is_same_v<M, lb::ObjectCreated>) {
                if (!room_) return;
                m.object.isLocal = m.object.owner.actorNumber == local_.ref.actorNumber;
                objects_[m.object.id] = m.object;
                if (auto f = events_.objectCreated) f(m.object);
            } else if constexpr (std::is_same_v<M, lb::ObjectDestroyed>) {
                // An id that is not in objects_ fires no event, so a repeated message is harmless.
                if (!room_ || !objects_.erase(m.id)) return;
                if (auto f = events_.objectDestroyed) f(m.id);
            } else if constexpr (std::is_same_v<M, lb::Call>) {
                if (!room_) return;
                // The id is not looked up in objects_ here, so the handler must cope with one it
                // doesn't know.
                if (auto f = events_.rpc) f(m.id, m.method, m.args, PlayerRef{m.sender});
            } else if constexpr (std::is_same_v<M, lb::StreamUpdate>) {
                if (!room_) return;
                if (auto f = events_.stream) f(m.id, m.values, PlayerRef{m.sender});
            }
        },
        message);
}

}  // namespace vm::net
