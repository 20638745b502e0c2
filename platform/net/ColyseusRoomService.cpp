/*
 * Gives the game a room-based multiplayer session by keeping a main-thread copy of lobby, players
 * and objects in step with a server reached through ColyseusLink. Outgoing calls check the state
 * and hand a frame or command to the link; what comes back waits in the link's inbox until Poll
 * pops it, updates the copy and fires the game's callbacks. The field detailed_ steers both
 * directions: requests move it on at once, and events from the link confirm or undo the move. Poll
 * therefore has to be called regularly, since joins, departures and the echoes of the player's own
 * changes take effect there.
 */
#include "platform/net/ColyseusRoomService.h"

#include "platform/content/Base64.h"
#include "platform/net/ColyseusLink.h"
#include "platform/net/ValueCodec.h"

#include <fmt/format.h>

#include <algorithm>

namespace vm::net {

namespace {

constexpr const char* kRoomType = "velmora";
constexpr int kMaxObjectsPerPlayer = 64;

// A callback may replace the events (or end the room) while it runs: it runs from a copy.
template <class F, class... Args>
void Fire(const F& slot, Args&&... args) {
    // An event the game left unset is skipped.
    if (!slot) return;
    F copy = slot;
    copy(std::forward<Args>(args)...);
}

// Applies a partial update: an empty value (monostate) deletes its key, another value overwrites
// or adds, and keys not mentioned stay. Merging {b: empty, c: 3} into {a: 1, b: 2} leaves {a: 1,
// c: 3}. Deleting a key that is absent does nothing.
void Merge(NetTable& into, const NetTable& changed) {
    for (const auto& [key, value] : changed) {
        if (std::holds_alternative<std::monostate>(value))
            into.erase(key);
        else
            into[key] = value;
    }
}

}  // namespace

std::optional<ServerAddress> ParseServerUrl(std::string_view url, std::string* why) {
    auto fail = [&](std::string text) -> std::optional<ServerAddress> {
        if (why) *why = std::move(text);
        return std::nullopt;
    };
    std::string_view rest = url;
    for (std::string_view scheme : {"http://", "ws://"})
        if (rest.starts_with(scheme)) rest.remove_prefix(scheme.size());
    // Tested before the general scheme check below, so that a secure address gets the more exact
    // message.
    if (url.starts_with("https://") || url.starts_with("wss://"))
        return fail("\"" + std::string(url) + "\": the room client speaks plain http/ws only");
    if (rest.size() == url.size() && rest.find("://") != std::string_view::npos)
        return fail("\"" + std::string(url) + "\": not an http or ws address");
    while (rest.ends_with('/')) rest.remove_suffix(1);
    // Trailing slashes are gone by now, so a slash that is left has something behind it.
    if (rest.find('/') != std::string_view::npos)
        return fail("\"" + std::string(url) + "\": a server address has no path");
    ServerAddress address;
    const std::size_t colon = rest.rfind(':');
    // With no colon, colon is npos and substr takes the whole rest as the host.
    address.host = std::string(rest.substr(0, colon));
    if (colon != std::string_view::npos) {
        const std::string_view digits = rest.substr(colon + 1);
        int port = 0;
        // The order matters: the length and digit tests run before stoi, which would throw on an
        // empty or non-numeric text. Five digits give at most 99999, which fits an int and is then
        // held against 65535. A lone trailing colon, as in "host:", is refused too.
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos ||
            (port = std::stoi(std::string(digits))) < 1 || port > 65535)
            return fail("\"" + std::string(url) + "\": the port must be 1 to 65535");
        address.port = static_cast<std::uint16_t>(port);
    }
    // Brackets and colons are not accepted, so IPv6 literals fail here: "[::1]:80" splits into
    // host "[::1]" and port 80, and the bracket is refused.
    const bool hostOk =
        !address.host.empty() && std::all_of(address.host.begin(), address.host.end(), [](char c) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char can hold for non-ASCII bytes.
            return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
        });
    if (!hostOk) return fail("\"" + std::string(url) + "\": no host name or address");
    return address;
}

// Copies the settings into the link's own definition and creates the link without connecting; that
// waits for Connect. firstConnectSeconds is not set here and keeps the default of LinkDef.
ColyseusRoomService::ColyseusRoomService(ColyseusDef def, Log& log) : def_(std::move(def)), log_(log) {
    LinkDef link;
    link.host = def_.server.host;
    link.port = def_.server.port;
    link.roomType = kRoomType;
    link.incomingLimit = def_.incomingLimit;
    link.outgoingLimit = def_.outgoingLimit;
    link.seatSeconds = def_.seatSeconds;
    link.lobbyRetrySeconds = def_.lobbyRetrySeconds;
    link_ = std::make_unique<ColyseusLink>(link);
    local_.isLocal = true;
}

// Defined in this source, where ColyseusLink is a complete type, as deleting link_ requires.
ColyseusRoomService::~ColyseusRoomService() = default;

// Folds the detailed state into the coarser one the game sees. Connecting counts as Connected once
// the first lobby has been reported, so the way back from a room or a dropped lobby doesn't look
// like a new connection.
ClientState ColyseusRoomService::state() const {
    switch (detailed_) {
        case DetailedState::Disconnected:
            return ClientState::Disconnected;
        case DetailedState::Connecting:
            return reportedConnected_ ? ClientState::Connected : ClientState::Connecting;
        case DetailedState::Disconnecting:
            return ClientState::Disconnecting;
        default:
            return ClientState::Connected;
    }
}

void ColyseusRoomService::Connect(const std::string& gameVersion) {
    if (detailed_ != DetailedState::Disconnected) {
        log_.Debug("net: already connected or connecting; Connect ignored");
        return;
    }
    // The state is set before the command is posted; LobbyJoined is accepted in Poll because it
    // finds Connecting here.
    gameVersion_ = gameVersion;
    detailed_ = DetailedState::Connecting;
    reportedConnected_ = false;
    log_.Debug(fmt::format("net: connecting to the room server {}:{} (game version {})", def_.server.host,
                           def_.server.port, gameVersion));
    link_->Connect();
}

// Moves to Disconnecting at once and discards the frames still queued. The room and lobby data
// stay until Poll handles the link's Disconnected event, which clears them and fires the
// callbacks. Repeated calls do nothing.
void ColyseusRoomService::Disconnect() {
    if (detailed_ == DetailedState::Disconnected || detailed_ == DetailedState::Disconnecting) return;
    detailed_ = DetailedState::Disconnecting;
    link_->ClearOutgoing();
    link_->Disconnect();
}

// Resolves the room name to an id through the last known listings, then asks the link to join by
// that id. The outcome arrives later in Poll, as a welcome or as joinFailed.
void ColyseusRoomService::JoinRoom(const std::string& name) {
    auto fail = [&](int code, std::string message) {
        log_.Warning("net: cannot join \"" + name + "\": " + message);
        // The failure travels through the inbox instead of firing here, so joinFailed comes out of
        // Poll, like a failure reported by the link, and not from inside the caller's own
        // JoinRoom.
        link_->inbox().Push(link::JoinFailed{false, code, std::move(message)}, false);
    };
    if (detailed_ != DetailedState::InLobby) {
        fail(0, "not in the lobby");
        return;
    }
    auto it = std::find_if(listings_.begin(), listings_.end(), [&](const room::Listing& l) {
        return !l.info.name.empty() && l.info.name == name;
    });
    if (it == listings_.end()) {
        fail(kErrorNoSuchRoom, "no room of that name");
        return;
    }
    // Full or closed rooms are still in listings_ though hidden from the public list, which is
    // what makes this answer possible instead of "no room of that name".
    if (!it->open) {
        fail(kErrorRoomFull, "the room is full");
        return;
    }
    detailed_ = DetailedState::Joining;
    link_->JoinById(it->roomId, nlohmann::json{{"playerName", local_.name}});
}

// Asks the server for a new room with the given options. Local refusals are queued as JoinFailed
// with create set, so Poll fires createFailed and not joinFailed.
void ColyseusRoomService::CreateRoom(const std::string& name, int maxPlayers, const NetTable& properties,
                                     const std::vector<std::string>& shownProperties) {
    if (detailed_ != DetailedState::InLobby) {
        log_.Warning("net: cannot create \"" + name + "\": not in the lobby");
        link_->inbox().Push(link::JoinFailed{true, 0, "not in the lobby"}, false);
        return;
    }
    if (maxPlayers < 0 || maxPlayers > 255) {
        log_.Warning(
            fmt::format("net: cannot create \"{}\": {} players is outside 0 to 255", name, maxPlayers));
        link_->inbox().Push(link::JoinFailed{true, 0, "the player limit must be 0 to 255"}, false);
        return;
    }
    // The encoded table is binary, and a JSON string must be valid UTF-8, hence the Base64 step.
    // The pointer passed to it refers to this local string, which must outlive the call.
    const std::string table = EncodeTable(properties);
    nlohmann::json options = {
        {"roomName", name},
        {"maxPlayers", maxPlayers},
        {"shown", shownProperties},
        {"properties", EncodeBase64({reinterpret_cast<const std::uint8_t*>(table.data()), table.size()})},
        {"playerName", local_.name},
    };
    detailed_ = DetailedState::Joining;
    link_->Create(std::move(options));
}

// Queued frames are dropped before the leave is posted. While Leaving, OnRoom ignores room
// messages, but players and objects remain readable until RoomEnded arrives in Poll, which clears
// them and fires leftRoom.
void ColyseusRoomService::LeaveRoom() {
    if (detailed_ != DetailedState::InRoom) {
        log_.Debug("net: not in a room; LeaveRoom ignored");
        return;
    }
    detailed_ = DetailedState::Leaving;
    link_->ClearOutgoing();
    link_->Leave();
}

// The local name changes immediately, in or out of a room. In a room the server is told as well,
// and its Named message writes the name again in OnRoom; outside, the name goes along with the
// next join or create.
void ColyseusRoomService::SetLocalPlayerName(const std::string& name) {
    local_.name = name;
    if (detailed_ == DetailedState::InRoom) Send("name", room::NamePayload(name), false);
}

// Outside a room the change is merged locally, and OnWelcome sends the collected properties once
// the next room is joined.
void ColyseusRoomService::SetLocalPlayerProperties(const NetTable& changed) {
    // In a room the server's echo applies them, in the order every player sees.
    if (detailed_ == DetailedState::InRoom)
        Send("p", EncodeTable(changed), true);
    else
        Merge(local_.properties, changed);
}

// Returns copies in ascending order of actor number, the order of the map.
std::vector<Player> ColyseusRoomService::players() const {
    std::vector<Player> out;
    out.reserve(players_.size());
    for (const auto& [actor, player] : players_) out.push_back(player);
    return out;
}

// Reserves an id and returns it at once, before the server has answered. The id sits in
// pendingObjects_ until the Created message moves it to objects_. Until then Object returns null
// and Destroy and Stream refuse the id, while Rpc accepts it.
std::optional<int> ColyseusRoomService::Instantiate(const std::string& prefab, glm::vec3 position,
                                                    glm::quat rotation) {
    if (detailed_ != DetailedState::InRoom) {
        log_.Warning("net: Instantiate(\"" + prefab + "\") outside a room; nothing made");
        return std::nullopt;
    }
    const int actor = local_.ref.actorNumber;
    const auto owned = std::count_if(objects_.begin(), objects_.end(),
                                     [&](const auto& o) { return o.second.owner.actorNumber == actor; });
    // Pending objects count too; otherwise a burst of calls before the first answer could pass the
    // limit. With 60 owned and 4 pending the next call is refused.
    if (owned + static_cast<long>(pendingObjects_.size()) >= kMaxObjectsPerPlayer) {
        log_.Warning(fmt::format("net: Instantiate(\"{}\"): a player owns at most {} objects", prefab,
                                 kMaxObjectsPerPlayer));
        return std::nullopt;
    }
    for (int tries = 0; tries < room::kObjectsPerActor; ++tries) {
        const int slot = nextObjectSlot_;
        // Runs through 1 to kObjectsPerActor and back to 1. The slot advances even when its id
        // turns out to be taken, so an id just freed is not handed out again until the counter
        // comes round.
        nextObjectSlot_ = nextObjectSlot_ % room::kObjectsPerActor + 1;
        // The actor number fills the thousands: actor 3 with slot 7 gives 3007. Ids of different
        // actors stay apart as long as slots remain below 1000.
        const int id = actor * 1000 + slot;
        if (objects_.contains(id) || pendingObjects_.contains(id)) continue;
        pendingObjects_.insert(id);
        Send("o", room::ObjectPayload(id, prefab, position, rotation), true);
        return id;
    }
    return std::nullopt;
}

std::vector<NetObject> ColyseusRoomService::Objects() const {
    std::vector<NetObject> out;
    for (const auto& [id, o] : objects_) out.push_back(o);
    return out;
}

// The pointer leads into objects_ and dangles once that object is removed or the map is replaced,
// both of which Poll can do. Use it at once and don't keep it.
const NetObject* ColyseusRoomService::Object(int objectId) const {
    auto it = objects_.find(objectId);
    return it == objects_.end() ? nullptr : &it->second;
}

// Sends a request and changes nothing locally. The object stays in objects_ until the server's
// Destroyed message comes back, so a second call before that sends a second request.
void ColyseusRoomService::Destroy(int objectId) {
    const NetObject* o = Object(objectId);
    if (!o || !o->isLocal) {
        log_.Warning(
            fmt::format("net: Destroy({}): not an object of this player; nothing destroyed", objectId));
        return;
    }
    Send("d", room::DestroyPayload(objectId), true);
}

void ColyseusRoomService::Rpc(int objectId, const std::string& method, RpcTarget target,
                              const NetValues& args) {
    // A pending object may be called, since its creation frame was queued before this one. Unlike
    // Stream and Destroy, this doesn't require the object to belong to the local player.
    if (!Object(objectId) && !pendingObjects_.contains(objectId)) {
        log_.Warning(
            fmt::format("net: call {} on object {}, which does not exist; not sent", method, objectId));
        return;
    }
    if (args.size() > kMaxValues) {
        log_.Warning(fmt::format("net: call {} with {} arguments (at most {}); not sent", method, args.size(),
                                 kMaxValues));
        return;
    }
    Send("r", room::RpcPayload(objectId, method, target, args), true);
}

void ColyseusRoomService::Stream(int objectId, const NetValues& values) {
    const NetObject* o = Object(objectId);
    if (!o || !o->isLocal) {
        log_.Warning(
            fmt::format("net: stream of object {}, which this player does not own; not sent", objectId));
        return;
    }
    if (values.size() > kMaxValues) {
        log_.Warning(fmt::format("net: stream of object {} with {} values (at most {}); not sent", objectId,
                                 values.size(), kMaxValues));
        return;
    }
    // The last argument marks the frame as a stream update, which the link may drop when its queue
    // is full; the other messages are sent without that mark.
    Send("s", room::StreamPayload(objectId, values), true, true);
}

void ColyseusRoomService::DropConnection() { link_->Drop(); }

// The common way out for room messages. bytes chooses between a binary payload and one passed on
// as data. The state stays InRoom during a reconnection, so frames are still handed to the link
// then.
void ColyseusRoomService::Send(std::string_view type, std::string payload, bool bytes, bool stream) {
    if (detailed_ != DetailedState::InRoom) {
        log_.Debug(fmt::format("net: \"{}\" outside a room; not sent", type));
        return;
    }
    link_->Send(bytes ? colyseus::MakeBytes(type, payload) : colyseus::MakeData(type, payload), stream);
}

// Collects the loss counters of both queues and turns a run of drops into two warnings, one at the
// start and one with the total. Drops of 10 and then 5 in successive polls are reported as 15,
// once each queue is below half its limit, for example under 4096 of 8192. Refused messages are
// logged as errors on each poll that finds them.
void ColyseusRoomService::ReportLosses() {
    const auto [inDropped, inRefused] = link_->inbox().TakeLosses();
    const auto [outDropped, outRefused] = link_->outbox().TakeLosses();
    const std::size_t dropped = inDropped + outDropped;
    if (dropped > 0) {
        if (!inLossBurst_)
            log_.Warning("net: the message queues are full; dropping the oldest stream updates");
        inLossBurst_ = true;
        burstDropped_ += dropped;
    } else if (inLossBurst_ && link_->inbox().size() < def_.incomingLimit / 2 &&
               link_->outbox().size() < def_.outgoingLimit / 2) {
        // The burst is over once the queues have room again, not at the first poll without a drop.
        log_.Warning(fmt::format("net: {} stream updates were dropped", burstDropped_));
        inLossBurst_ = false;
        burstDropped_ = 0;
    }
    if (outRefused > 0)
        log_.Error(fmt::format("net: {} messages not sent: the outgoing queue is full", outRefused));
    if (inRefused > 0)
        log_.Error(fmt::format("net: {} room events lost: the incoming queue is full", inRefused));
}

// Derives the public list from listings_, leaving out rooms that aren't open. It has to run after
// each change to listings_, or the game sees stale rooms.
void ColyseusRoomService::RebuildRoomList() {
    roomList_.clear();
    for (const room::Listing& l : listings_)
        if (l.open) roomList_.push_back(l.info);
}

// Resets what belongs to one room, including the actor number, whose zero means "no room" to the
// Disconnected handling in Poll. The local player's name is kept for the next join.
void ColyseusRoomService::ClearRoom() {
    room_ = RoomInfo{};
    players_.clear();
    objects_.clear();
    pendingObjects_.clear();
    bufferedSeen_.clear();
    bufferedSkip_.clear();
    local_.ref = PlayerRef{};
    local_.properties.clear();
    nextObjectSlot_ = 1;
}

// isLocal is found by comparing with local_.ref, so that must already hold the actor number of the
// current room; OnWelcome sets it before converting entries. The same holds for ToObject.
Player ColyseusRoomService::ToPlayer(const room::PlayerEntry& entry) const {
    Player p;
    p.ref = PlayerRef{entry.actor};
    p.name = entry.name;
    p.properties = entry.properties;
    p.isLocal = entry.actor == local_.ref.actorNumber;
    return p;
}

NetObject ColyseusRoomService::ToObject(const room::ObjectEntry& entry) const {
    NetObject o;
    o.id = entry.id;
    o.owner = PlayerRef{entry.owner};
    o.prefab = entry.prefab;
    o.position = entry.position;
    o.rotation = entry.rotation;
    o.isLocal = entry.owner == local_.ref.actorNumber;
    return o;
}

// Applies a full list or a single change to listings_, then rebuilds the public list. Rooms
// without a name are not listed.
void ColyseusRoomService::OnLobby(room::LobbyMessage message) {
    if (auto* list = std::get_if<room::RoomList>(&message)) {
        listings_.clear();
        for (room::Listing& l : list->rooms)
            if (!l.info.name.empty()) listings_.push_back(std::move(l));
    } else if (auto* added = std::get_if<room::RoomAdded>(&message)) {
        auto it = std::find_if(listings_.begin(), listings_.end(),
                               [&](const room::Listing& l) { return l.roomId == added->listing.roomId; });
        // An addition for a known room id serves as an update in place. If the update has an empty
        // name, the room is taken out of the listings.
        if (added->listing.info.name.empty()) {
            if (it != listings_.end()) listings_.erase(it);
        } else if (it != listings_.end()) {
            *it = std::move(added->listing);
        } else {
            listings_.push_back(std::move(added->listing));
        }
    } else if (auto* removed = std::get_if<room::RoomRemoved>(&message)) {
        std::erase_if(listings_, [&](const room::Listing& l) { return l.roomId == removed->roomId; });
    }
    RebuildRoomList();
}

// Takes the server's snapshot of the room, either on a first join (fresh) or after a reconnection.
// A first join replaces everything and announces it; a reconnection compares old and new and fires
// events for the differences. A welcome that fits neither case is ignored, such as one arriving
// after Disconnect.
void ColyseusRoomService::OnWelcome(room::Welcome w, bool rejoined) {
    const bool fresh = detailed_ == DetailedState::Joining;
    if (!fresh && !(rejoined && detailed_ == DetailedState::InRoom)) {
        log_.Debug("net: a welcome outside a join; ignored");
        return;
    }
    // Copied now because the snapshot overwrites local_.properties and local_.name below, while
    // both are needed after joinedRoom.
    const NetTable carried = fresh ? local_.properties : NetTable{};
    const std::string wantedName = local_.name;  // may have changed since the join was asked for
    local_.ref = PlayerRef{w.actor};
    room_.name = w.roomName;
    room_.maxPlayers = w.maxPlayers;
    room_.properties = w.properties;
    room_.shownProperties = w.shown;
    std::map<int, Player> players;
    for (const room::PlayerEntry& e : w.players) players[e.actor] = ToPlayer(e);
    std::map<int, NetObject> objects;
    for (const room::ObjectEntry& e : w.objects) objects[e.id] = ToObject(e);
    room_.playerCount = static_cast<int>(players.size());
    if (auto me = players.find(w.actor); me != players.end()) {
        local_.name = me->second.name;
        local_.properties = me->second.properties;
    }
    pendingObjects_.clear();

    if (fresh) {
        players_ = std::move(players);
        objects_ = std::move(objects);
        bufferedSeen_.clear();
        bufferedSkip_.clear();
        nextObjectSlot_ = 1;
        // Set before joinedRoom fires, so the callback can already send, instantiate or leave. As
        // it may leave, the steps after it check the state again.
        detailed_ = DetailedState::InRoom;
        log_.Debug(fmt::format("net: joined room \"{}\" as actor {}", room_.name, w.actor));
        Fire(events_.joinedRoom);
        // Properties set before joining go with the player into the room.
        if (!carried.empty() && detailed_ == DetailedState::InRoom) SetLocalPlayerProperties(carried);
        // The join carried the older name; if the server's entry differs from the wanted one, the
        // rename is sent now.
        if (!wantedName.empty() && wantedName != local_.name && detailed_ == DetailedState::InRoom)
            SetLocalPlayerName(wantedName);
        // Walks a copy, so changes to objects_ during a callback can't invalidate the loop. A
        // callback that leaves the room ends it early.
        for (const auto& [id, object] : std::map<int, NetObject>(objects_)) {
            if (detailed_ != DetailedState::InRoom) break;
            Fire(events_.objectCreated, object);
        }
        return;
    }

    // Back after a dropped connection: tell the game only what changed meanwhile. The buffered
    // calls the server replays next were seen already, up to the ones made while away.
    std::map<int, Player> before = std::move(players_);
    std::map<int, NetObject> objectsBefore = std::move(objects_);
    // Copied, not moved: the loops below still compare against and walk the local maps while
    // callbacks run.
    players_ = players;
    objects_ = objects;
    // Seen counts become the number of replays to swallow. If object 3007 had 4 buffered calls
    // before the drop and the server replays 5, the first four bring the skip count from 4 to 0,
    // and the fifth runs and raises the seen count to 5.
    bufferedSkip_ = bufferedSeen_;
    std::erase_if(bufferedSeen_, [&](const auto& entry) { return !objects_.contains(entry.first); });
    std::erase_if(bufferedSkip_, [&](const auto& entry) { return !objects_.contains(entry.first); });
    // The maps are already up to date when events fire. Removals go first and new objects last, so
    // the owner of a new object has been announced before it if the owner is new too.
    for (const auto& [id, object] : objectsBefore)
        if (!objects.contains(id)) Fire(events_.objectDestroyed, id);
    for (const auto& [actor, player] : before)
        if (!players.contains(actor)) Fire(events_.playerDisconnected, player);
    for (const auto& [actor, player] : players) {
        auto old = before.find(actor);
        if (old == before.end()) {
            Fire(events_.playerConnected, player);
            continue;
        }
        // Builds the difference in the form Merge reads, with an empty value for a removed key.
        // Going from {a: 1, b: 2} to {a: 1, c: 3} yields {b: empty, c: 3}.
        NetTable changed;
        for (const auto& [key, value] : player.properties) {
            auto was = old->second.properties.find(key);
            if (was == old->second.properties.end() || !(was->second == value)) changed[key] = value;
        }
        for (const auto& [key, value] : old->second.properties)
            if (!player.properties.contains(key)) changed[key] = std::monostate{};
        if (!changed.empty()) Fire(events_.playerPropertiesChanged, player, changed);
    }
    for (const auto& [id, object] : objects)
        if (!objectsBefore.contains(id)) Fire(events_.objectCreated, object);
    log_.Debug(fmt::format("net: back in room \"{}\" as actor {}", room_.name, w.actor));
}

// Runs a remote call on an existing object. Buffered calls are counted per object so that a later
// reconnection can tell replays from new calls; other targets bypass the counting.
void ColyseusRoomService::OnCall(room::Called call) {
    if (!objects_.contains(call.id)) {
        log_.Warning(fmt::format("net: call {} for object {}, which does not exist here; dropped",
                                 call.method, call.id));
        return;
    }
    if (call.target == RpcTarget::AllBuffered) {
        if (auto skip = bufferedSkip_.find(call.id); skip != bufferedSkip_.end() && skip->second > 0) {
            --skip->second;  // a replay of a call this client ran before the connection dropped
            return;
        }
        ++bufferedSeen_[call.id];
    }
    Fire(events_.rpc, call.id, call.method, call.args, PlayerRef{call.sender});
}

void ColyseusRoomService::OnRoom(room::ServerMessage message, bool rejoined) {
    // Handled before the state check below, because a first welcome arrives while the state is
    // still Joining.
    if (auto* w = std::get_if<room::Welcome>(&message)) {
        OnWelcome(std::move(*w), rejoined);
        return;
    }
    if (detailed_ != DetailedState::InRoom) return;  // what was on its way from a room left behind
    std::visit(
        [&](auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, room::Joined>) {
                Player p = ToPlayer(m.player);
                players_[p.ref.actorNumber] = p;
                room_.playerCount = static_cast<int>(players_.size());
                Fire(events_.playerConnected, p);
            } else if constexpr (std::is_same_v<T, room::Left>) {
                auto it = players_.find(m.actor);
                if (it == players_.end()) return;
                // Taken out before the erase, so the callback still receives the departed player's
                // name and properties.
                Player p = std::move(it->second);
                players_.erase(it);
                room_.playerCount = static_cast<int>(players_.size());
                Fire(events_.playerDisconnected, p);
            } else if constexpr (std::is_same_v<T, room::Named>) {
                // No event fires for a rename; the game sees it when it next reads the players.
                if (auto it = players_.find(m.actor); it != players_.end()) it->second.name = m.name;
                if (m.actor == local_.ref.actorNumber) local_.name = m.name;
            } else if constexpr (std::is_same_v<T, room::PropertiesChanged>) {
                auto it = players_.find(m.actor);
                if (it == players_.end()) {
                    log_.Warning(
                        fmt::format("net: properties of actor {}, who is not in the room; dropped", m.actor));
                    return;
                }
                Merge(it->second.properties, m.changed);
                // local_ mirrors the local player's entry in players_, so both have to change
                // together.
                if (m.actor == local_.ref.actorNumber) local_.properties = it->second.properties;
                // Passes a copy of the player with the merged properties, plus the changed keys
                // alone, where an empty value stands for a removal.
                Fire(events_.playerPropertiesChanged, Player(it->second), m.changed);
            } else if constexpr (std::is_same_v<T, room::Created>) {
                NetObject o = ToObject(m.object);
                pendingObjects_.erase(o.id);
                // emplace leaves an existing entry untouched, so a duplicate neither overwrites
                // the object nor fires a second event.
                if (!objects_.emplace(o.id, o).second) {
                    log_.Warning(fmt::format("net: object {} created twice; the second ignored", o.id));
                    return;
                }
                Fire(events_.objectCreated, o);
            } else if constexpr (std::is_same_v<T, room::Destroyed>) {
                if (objects_.erase(m.id) == 0) return;
                // Slot numbers come round again, so an id can return for a new object. Stale
                // counts would make OnCall swallow that object's first buffered calls after a
                // reconnection.
                bufferedSeen_.erase(m.id);
                bufferedSkip_.erase(m.id);
                Fire(events_.objectDestroyed, m.id);
            } else if constexpr (std::is_same_v<T, room::Called>) {
                OnCall(std::move(m));
            } else if constexpr (std::is_same_v<T, room::Streamed>) {
                auto it = objects_.find(m.id);
                // Applies the ownership rule of Stream on the receiving side: updates are passed
                // on only if the sender owns the object.
                if (it == objects_.end() || it->second.owner.actorNumber != m.sender) {
                    log_.Debug(
                        fmt::format("net: a stream update of object {} not from its owner; dropped", m.id));
                    return;
                }
                Fire(events_.stream, m.id, m.values, PlayerRef{m.sender});
            } else if constexpr (std::is_same_v<T, room::Refused>) {
                log_.Warning("net: the server refused a \"" + m.what + "\" message: " + m.reason);
            }
        },
        message);
}

// Drains the link's queues on the caller's thread and fires the callbacks from there. Log lines
// come first and ignore the pause. paused_ is tested before each event, so a callback that pauses
// stops the loop after its own event, and the rest wait in order.
void ColyseusRoomService::Poll() {
    while (auto line = link_->logs().Pop()) log_.Write(line->level, std::move(line->text));
    while (!paused_) {
        auto event = link_->inbox().Pop();
        if (!event) break;
        std::visit(
            [&](auto& e) {
                using T = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<T, link::LobbyJoined>) {
                    // Ignored in other states, for instance when Disconnect was called while this
                    // event was still queued.
                    if (detailed_ != DetailedState::Connecting && detailed_ != DetailedState::InLobby) return;
                    detailed_ = DetailedState::InLobby;
                    // connected fires once per connection, joinedLobby each time the lobby opens.
                    // The flag survives rooms and lobby drops and is reset on Disconnected.
                    if (!std::exchange(reportedConnected_, true)) {
                        log_.Debug("net: connected to the room server");
                        Fire(events_.connected);
                    }
                    Fire(events_.joinedLobby);
                } else if constexpr (std::is_same_v<T, link::Lobby>) {
                    OnLobby(std::move(e.message));
                } else if constexpr (std::is_same_v<T, link::Room>) {
                    OnRoom(std::move(e.message), e.rejoined);
                } else if constexpr (std::is_same_v<T, link::JoinFailed>) {
                    if (detailed_ == DetailedState::Joining) detailed_ = DetailedState::InLobby;
                    log_.Warning(fmt::format("net: {} failed ({}): {}",
                                             e.create ? "creating the room" : "joining", e.code, e.message));
                    Fire(e.create ? events_.createFailed : events_.joinFailed, e.code, e.message);
                } else if constexpr (std::is_same_v<T, link::RoomEnded>) {
                    // While Disconnecting this event is skipped, and the Disconnected branch below
                    // fires leftRoom instead, so the game hears of it once.
                    const bool wasIn =
                        detailed_ == DetailedState::InRoom || detailed_ == DetailedState::Leaving;
                    if (!wasIn) return;
                    if (!e.consented) log_.Warning("net: out of the room: " + e.why);
                    link_->ClearOutgoing();  // meant for the room that ended, not the next one
                    // Cleared before leftRoom fires, so the callback finds no room, players or
                    // objects left.
                    ClearRoom();
                    detailed_ = DetailedState::Connecting;  // the lobby opens again
                    Fire(events_.leftRoom);
                } else if constexpr (std::is_same_v<T, link::LobbyDropped>) {
                    // The game gets no event: state() goes on reporting Connected while the link
                    // retries, and joinedLobby fires when the lobby is back.
                    if (detailed_ == DetailedState::InLobby) detailed_ = DetailedState::Connecting;
                } else if constexpr (std::is_same_v<T, link::RoomDropped>) {
                    // Still in the room as far as the game goes; the welcome after the seat is
                    // taken back (or the end of the room) follows.
                } else if constexpr (std::is_same_v<T, link::Disconnected>) {
                    // Disconnect() has already moved the state on: the actor number says whether a
                    // room was still open.
                    const bool wasIn = local_.ref.actorNumber != 0;
                    if (!e.asked) log_.Warning("net: disconnected from the room server: " + e.why);
                    ClearRoom();
                    listings_.clear();
                    roomList_.clear();
                    detailed_ = DetailedState::Disconnected;
                    reportedConnected_ = false;
                    // The room's end is reported before the connection's, with the state already
                    // Disconnected for both callbacks.
                    if (wasIn) Fire(events_.leftRoom);
                    Fire(events_.disconnected);
                } else if constexpr (std::is_same_v<T, link::LogLine>) {
                    log_.Write(e.level, std::move(e.text));
                }
            },
            *event);
    }
    // Runs even while paused, when the inbox isn't being emptied and is most likely to overflow.
    ReportLosses();
}

}  // namespace vm::net
