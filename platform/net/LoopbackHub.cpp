// The loopback room server: the rules of the real one, applied under one lock, with every answer
// queued for the client it goes to.
#include "platform/net/LoopbackHub.h"

#include "platform/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace vm::net {

namespace lb = loopback;

namespace {

// Matchmaking error codes, as the room server answers them.
constexpr int kCodeNotFound = 4212;
// Answers every refused create, and a join refused for a reason other than a missing or full room.
constexpr int kCodeRefused = 4216;

/// The code points of well-formed UTF-8, or nullopt-like empty with `ok` false.
std::vector<char32_t> CodePoints(std::string_view s, bool& ok) {
    std::vector<char32_t> out;
    ok = true;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            len = 1;
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
            cp = b & 0x07;
        } else {
            ok = false;
            return out;
        }
        // A sequence announced but cut off by the end of the text is malformed; checking here also
        // keeps the loop below inside the string.
        if (i + len > s.size()) {
            ok = false;
            return out;
        }
        for (std::size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                return out;
            }
            // Each continuation byte adds six bits: for c3 a9 the lead leaves 3, and 3 shifted by
            // six plus 29 hex gives U+00E9.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms and surrogates are not text.
        const char32_t least = len == 1 ? 0 : len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
        // For example c0 80 decodes to 0 with a length of 2, below the least value of 0x80, and is
        // refused.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            ok = false;
            return out;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Decides one code point at a time: ASCII must be a letter, a digit or one of the listed signs,
// while the rest of Unicode passes unless a range below excludes it.
bool NameCharacter(char32_t c) {
    if (c < 0x80) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
        return std::u32string_view(U" _-.!?'#").find(c) != std::u32string_view::npos;
    }
    // Beyond ASCII: letters of every script pass; the invisible and spacing characters do not.
    if (c < 0xA0) return false;                    // C1 controls
    if (c >= 0x2000 && c <= 0x206F) return false;  // spaces, joiners, marks of direction
    if (c == 0x3000 || c == 0xFEFF || c == 0x00A0 || c == 0x00AD) return false;
    // The last sixteen points of the basic plane fail, U+FFFD among them, while higher planes pass
    // up to E0000, so an emoji such as U+1F600 is accepted.
    if (c >= 0xFFF0) return c > 0xFFFF && c < 0xE0000;  // specials; tags and private planes beyond
    return true;
}

// Returns the problem as text, and an empty string for a good value. Only strings can fail; the
// length limit counts bytes and is tested first, so an oversized text is not decoded.
std::string ScalarProblem(const NetScalar& v, const LoopbackLimits& limits) {
    if (const auto* s = std::get_if<std::string>(&v)) {
        if (s->size() > limits.maxString)
            return fmt::format("a text of {} bytes (at most {})", s->size(), limits.maxString);
        bool ok = false;
        CodePoints(*s, ok);
        if (!ok) return "a text that is not UTF-8";
    }
    return "";
}

// A table has no scalar form and becomes nil here. ValuesProblem calls this after ruling the table
// out, so the case just completes the visitor.
NetScalar AsScalar(const NetValue& v) {
    return std::visit(
        [](const auto& x) -> NetScalar {
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, NetTable>)
                return std::monostate{};
            else
                return x;
        },
        v);
}

bool ValidPrefab(std::string_view prefab) {
    if (prefab.empty() || prefab.size() > 64) return false;
    return std::all_of(prefab.begin(), prefab.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '.' || c == '/' || c == '-';
    });
}

bool ValidMethod(std::string_view method) {
    if (method.empty() || method.size() > 64) return false;
    return std::all_of(method.begin(), method.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

}  // namespace

// Used for room names and player names alike. The limit of 32 counts code points, not bytes, so 32
// two-byte letters pass at 64 bytes. A name of spaces alone fails the last test.
bool ValidRoomName(std::string_view name) {
    bool ok = false;
    const std::vector<char32_t> cps = CodePoints(name, ok);
    if (!ok || cps.empty() || cps.size() > 32) return false;
    if (!std::all_of(cps.begin(), cps.end(), NameCharacter)) return false;
    return std::any_of(cps.begin(), cps.end(), [](char32_t c) { return c != U' '; });
}

std::string TableProblem(const NetTable& table, const LoopbackLimits& limits) {
    if (table.size() > limits.maxTableKeys)
        return fmt::format("a table of {} keys (at most {})", table.size(), limits.maxTableKeys);
    for (const auto& [key, value] : table) {
        if (key.empty() || key.size() > limits.maxKey)
            return fmt::format("a key of {} bytes (1 to {})", key.size(), limits.maxKey);
        if (std::string p = ScalarProblem(value, limits); !p.empty()) return p + " under \"" + key + "\"";
    }
    return "";
}

std::string ValuesProblem(const NetValues& values, const LoopbackLimits& limits) {
    if (values.size() > limits.maxValues)
        return fmt::format("{} values (at most {})", values.size(), limits.maxValues);
    for (const NetValue& v : values) {
        if (const auto* t = std::get_if<NetTable>(&v)) {
            if (std::string p = TableProblem(*t, limits); !p.empty()) return p;
        } else if (std::string p = ScalarProblem(AsScalar(v), limits); !p.empty()) {
            return p;
        }
    }
    return "";
}

LoopbackHub::LoopbackHub(LoopbackLimits limits) : limits_(limits) {}

// Gives everyone in the process the same hub, built on the first call; the static pointer keeps it
// until the program exits.
std::shared_ptr<LoopbackHub> LoopbackHub::Process() {
    static const std::shared_ptr<LoopbackHub> hub = std::make_shared<LoopbackHub>();
    return hub;
}

void LoopbackHub::SetReachable(bool reachable) {
    // Consulted when a client connects, so switching this off turns away new connections and
    // leaves existing ones running.
    std::lock_guard lock(mutex_);
    reachable_ = reachable;
}

bool LoopbackHub::reachable() const {
    std::lock_guard lock(mutex_);
    return reachable_;
}

std::vector<RoomInfo> LoopbackHub::Rooms() const {
    std::lock_guard lock(mutex_);
    std::vector<RoomInfo> out;
    for (const auto& [name, room] : rooms_) out.push_back(room.info);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Queues

void LoopbackHub::Refuse(const Client& c, std::string_view what, const std::string& reason) const {
    // Only writes to the client's log, if it has one. A caller that owes the client an answer must
    // send it separately.
    if (!c.log) return;
    c.log->Warning(
        fmt::format("room server refused {} from actor {} in \"{}\": {}", what, c.actor, c.room, reason));
}

// Expects mutex_ to be held by the caller. A message for a client that has detached is dropped.
void LoopbackHub::Send(int client, lb::Message message) {
    if (auto it = clients_.find(client); it != clients_.end()) it->second.inbox.push_back(std::move(message));
}

// Goes through the current members, so who is in the room at the time of the call decides who
// hears it. Passing 0 as exceptActor leaves nobody out, as long as no actor is numbered 0.
void LoopbackHub::SendRoom(const Room& room, const lb::Message& message, int exceptActor) {
    for (const auto& [actor, member] : room.members)
        if (actor != exceptActor) Send(member.client, message);
}

// Hands over the whole inbox and leaves an empty one, so the messages can be worked through
// without holding the lock.
std::deque<lb::Message> LoopbackHub::Take(int client) {
    std::lock_guard lock(mutex_);
    auto it = clients_.find(client);
    if (it == clients_.end()) return {};
    return std::exchange(it->second.inbox, {});
}

// Returns messages taken but not yet handled. They are older than what has arrived since, so they
// go in front: rest 3, 4 and inbox 5 become 3, 4, 5.
void LoopbackHub::PutBack(int client, std::deque<lb::Message> rest) {
    std::lock_guard lock(mutex_);
    auto it = clients_.find(client);
    if (it == clients_.end()) return;
    std::deque<lb::Message>& inbox = it->second.inbox;
    for (auto& m : inbox) rest.push_back(std::move(m));
    inbox = std::move(rest);
}

void LoopbackHub::Tell(int client, lb::Message message) {
    std::lock_guard lock(mutex_);
    Send(client, std::move(message));
}

std::size_t LoopbackHub::Waiting(int client) const {
    std::lock_guard lock(mutex_);
    auto it = clients_.find(client);
    return it == clients_.end() ? 0 : it->second.inbox.size();
}

// ---------------------------------------------------------------------------------------------
// Connection

int LoopbackHub::Attach(Log* log) {
    std::lock_guard lock(mutex_);
    const int id = nextClient_++;
    // Indexing creates the entry, so messages can be queued from now on, before Connect. Ids only
    // count up and are not reused after a Detach.
    clients_[id].log = log;
    return id;
}

void LoopbackHub::Detach(int client) {
    std::lock_guard lock(mutex_);
    if (!clients_.count(client)) return;
    // The room must be left while the entry still exists, because LeaveLocked looks the client up
    // and throws when it is missing. Unread messages vanish with the erase.
    LeaveLocked(client, false);
    clients_.erase(client);
}

void LoopbackHub::Connect(int client) {
    std::lock_guard lock(mutex_);
    auto it = clients_.find(client);
    if (it == clients_.end()) return;
    if (!reachable_) {
        Send(client, lb::Disconnected{});
        return;
    }
    if (it->second.connected) return;
    it->second.connected = true;
    Send(client, lb::Connected{});
    Send(client, lb::JoinedLobby{});
    SendRoomList(client);
}

void LoopbackHub::Disconnect(int client) {
    std::lock_guard lock(mutex_);
    auto it = clients_.find(client);
    if (it == clients_.end()) return;
    // No LeftRoom is queued on this path; the client gets the Disconnected below instead. The
    // entry and its inbox survive, so it can connect again.
    LeaveLocked(client, false);
    it->second.connected = false;
    Send(client, lb::Disconnected{});
}

void LoopbackHub::Drop(int client) { Disconnect(client); }

// ---------------------------------------------------------------------------------------------
// Rooms

std::vector<RoomInfo> LoopbackHub::OpenRoomsLocked() const {
    // The caller holds mutex_. A maxPlayers of 0 means no limit, so such a room is not left out as
    // full.
    std::vector<RoomInfo> out;
    for (const auto& [name, room] : rooms_) {
        const RoomInfo& info = room.info;
        // Full rooms cannot be joined, so the list leaves them out.
        if (info.maxPlayers > 0 && info.playerCount >= info.maxPlayers) continue;
        RoomInfo listed = info;
        // Only properties named in shownProperties reach the lobby: with properties map and seed
        // and just map shown, the list carries map alone. A shown name without a property is
        // skipped.
        listed.properties.clear();
        for (const std::string& key : info.shownProperties)
            if (auto p = info.properties.find(key); p != info.properties.end()) listed.properties.insert(*p);
        out.push_back(std::move(listed));
    }
    return out;
}

void LoopbackHub::SendRoomList(int client) { Send(client, lb::RoomList{OpenRoomsLocked()}); }

// Sends the complete list, not a change to it, to connected clients outside a room. A connected
// client counts as being in the lobby when its room name is empty, so c.room has to be updated
// before this runs.
void LoopbackHub::BroadcastRoomList() {
    const std::vector<RoomInfo> rooms = OpenRoomsLocked();
    for (auto& [id, c] : clients_)
        if (c.connected && c.room.empty()) c.inbox.push_back(lb::RoomList{rooms});
}

void LoopbackHub::Create(int client, const std::string& name, int maxPlayers, const NetTable& properties,
                         const std::vector<std::string>& shown, const std::string& playerName,
                         const NetTable& playerProps) {
    std::lock_guard lock(mutex_);
    auto it = clients_.find(client);
    if (it == clients_.end()) return;
    Client& c = it->second;
    // Each refusal is both logged and answered with CreateFailed. The checks come before the room
    // is inserted, so a failed create leaves no empty room behind.
    auto fail = [&](const std::string& reason) {
        Refuse(c, "create", reason);
        Send(client, lb::CreateFailed{kCodeRefused, reason});
    };
    if (!c.connected) return fail("not connected");
    if (!c.room.empty()) return fail("already in the room \"" + c.room + "\"");
    if (!ValidRoomName(name)) return fail("the room name \"" + name + "\" breaks the naming rule");
    if (!ValidRoomName(playerName))
        return fail("the player name \"" + playerName + "\" breaks the naming rule");
    if (rooms_.count(name)) return fail("a room named \"" + name + "\" exists");
    if (maxPlayers < 0 || maxPlayers > 255)
        return fail(fmt::format("{} players is outside 0 to 255", maxPlayers));
    if (shown.size() > limits_.maxShown)
        return fail(fmt::format("{} shown properties (at most {})", shown.size(), limits_.maxShown));
    if (std::string p = TableProblem(properties, limits_); !p.empty()) return fail("room properties: " + p);
    if (std::string p = TableProblem(playerProps, limits_); !p.empty())
        return fail("player properties: " + p);

    Room& room = rooms_[name];
    room.info = RoomInfo{.name = name,
                         .playerCount = 0,
                         .maxPlayers = maxPlayers,
                         .properties = properties,
                         .shownProperties = shown};
    JoinLocked(client, room, playerName, playerProps);
}

void LoopbackHub::Join(int client, const std::string& name, const std::string& playerName,
                       const NetTable& playerProps) {
    std::lock_guard lock(mutex_);
    auto it = clients_.find(client);
    if (it == clients_.end()) return;
    Client& c = it->second;
    auto fail = [&](int code, const std::string& reason) {
        Refuse(c, "join", reason);
        Send(client, lb::JoinFailed{code, reason});
    };
    if (!c.connected) return fail(kCodeRefused, "not connected");
    if (!c.room.empty()) return fail(kCodeRefused, "already in the room \"" + c.room + "\"");
    auto room = rooms_.find(name);
    if (room == rooms_.end()) return fail(kCodeNotFound, "no room named \"" + name + "\"");
    const RoomInfo& info = room->second.info;
    // A full room gets the same code as a missing one; only the reason text differs.
    if (info.maxPlayers > 0 && info.playerCount >= info.maxPlayers)
        return fail(kCodeNotFound, "the room \"" + name + "\" is full");
    if (!ValidRoomName(playerName))
        return fail(kCodeRefused, "the player name \"" + playerName + "\" breaks the naming rule");
    if (std::string p = TableProblem(playerProps, limits_); !p.empty())
        return fail(kCodeRefused, "player properties: " + p);
    JoinLocked(client, room->second, playerName, playerProps);
}

void LoopbackHub::JoinLocked(int client, Room& room, const std::string& playerName,
                             const NetTable& playerProps) {
    Client& c = clients_.at(client);
    // Numbers count up for the life of the room, so a player who leaves and returns gets a new
    // one.
    const int actor = room.nextActor++;
    room.members[actor] = Member{client, playerName, playerProps};
    room.info.playerCount = static_cast<int>(room.members.size());
    // Set before the broadcast at the end, which would otherwise send the joiner a lobby list.
    c.room = room.info.name;
    c.actor = actor;

    // The joiner is already a member, so it finds itself in the player list. Each player entry has
    // isLocal false; welcome.actor says which one is its own.
    lb::Welcome welcome;
    welcome.actor = actor;
    welcome.room = room.info;
    for (const auto& [a, m] : room.members)
        welcome.players.push_back(
            Player{.ref = {a}, .name = m.name, .properties = m.properties, .isLocal = false});
    for (const auto& [id, o] : room.objects) welcome.objects.push_back(o);
    // The welcome goes first because the buffered calls refer to objects it introduces.
    Send(client, std::move(welcome));
    // What the owners made part of their objects' state, in the order it was made.
    for (const lb::Call& call : room.buffered) Send(client, call);
    SendRoom(room,
             lb::PlayerJoined{
                 Player{.ref = {actor}, .name = playerName, .properties = playerProps, .isLocal = false}},
             actor);
    BroadcastRoomList();
}

void LoopbackHub::Leave(int client) {
    std::lock_guard lock(mutex_);
    auto it = clients_.find(client);
    if (it == clients_.end() || it->second.room.empty()) return;
    LeaveLocked(client, true);
    Send(client, lb::JoinedLobby{});
    SendRoomList(client);
}

void LoopbackHub::LeaveLocked(int client, bool tellClient) {
    Client& c = clients_.at(client);
    if (c.room.empty()) return;
    // The lookup and the actor number are taken before the client's fields are cleared, since both
    // come from those fields.
    auto it = rooms_.find(c.room);
    const int actor = c.actor;
    c.room.clear();
    c.actor = 0;
    if (tellClient) Send(client, lb::LeftRoom{});
    if (it == rooms_.end()) return;
    Room& room = it->second;
    // Erased before the messages below, so the leaver does not hear about its own objects being
    // destroyed or its own departure.
    room.members.erase(actor);
    // Its objects go first, then the player.
    for (auto o = room.objects.begin(); o != room.objects.end();) {
        if (o->second.owner.actorNumber != actor) {
            ++o;
            continue;
        }
        const int id = o->first;
        // Buffered calls on a destroyed object go with it; otherwise a later joiner would be
        // replayed calls for an object its welcome does not contain.
        std::erase_if(room.buffered, [id](const lb::Call& call) { return call.id == id; });
        o = room.objects.erase(o);
        SendRoom(room, lb::ObjectDestroyed{id});
    }
    // Calls its player made on objects that stay are part of those objects' state and stay too.
    SendRoom(room, lb::PlayerLeft{actor});
    room.info.playerCount = static_cast<int>(room.members.size());
    // The last member takes the room along, and the name becomes free. The room reference is dead
    // after this, and the broadcast follows so that the list no longer shows the room.
    if (room.members.empty()) rooms_.erase(it);
    BroadcastRoomList();
}

// Expects the lock to be held, and the pointers it gives out are good only while it is. An unknown
// client yields nullptr silently; a client outside a room is logged under the caller's label.
LoopbackHub::Room* LoopbackHub::RoomOf(int client, Client*& c, std::string_view what) {
    auto it = clients_.find(client);
    if (it == clients_.end()) return nullptr;
    c = &it->second;
    if (c->room.empty()) {
        Refuse(*c, what, "not in a room");
        return nullptr;
    }
    auto room = rooms_.find(c->room);
    return room == rooms_.end() ? nullptr : &room->second;
}

// ---------------------------------------------------------------------------------------------
// Players

bool LoopbackHub::SetName(int client, const std::string& name) {
    std::lock_guard lock(mutex_);
    Client* c = nullptr;
    Room* room = RoomOf(client, c, "name");
    if (!room) return false;
    if (!ValidRoomName(name)) {
        Refuse(*c, "name", "\"" + name + "\" breaks the naming rule");
        return false;
    }
    room->members.at(c->actor).name = name;
    SendRoom(*room, lb::PlayerName{c->actor, name});
    return true;
}

bool LoopbackHub::SetProperties(int client, const NetTable& changed) {
    std::lock_guard lock(mutex_);
    Client* c = nullptr;
    Room* room = RoomOf(client, c, "p");
    if (!room) return false;
    // Nil values are removals: they carry no text to check and count no key.
    NetTable values;
    for (const auto& [k, v] : changed)
        if (!std::holds_alternative<std::monostate>(v)) values.insert({k, v});
    if (std::string p = TableProblem(values, limits_); !p.empty()) {
        Refuse(*c, "p", p);
        return false;
    }
    // TableProblem saw only the values being set, so the keys of removals are checked here.
    for (const auto& [k, v] : changed)
        if (k.empty() || k.size() > limits_.maxKey) {
            Refuse(*c, "p", fmt::format("a key of {} bytes (1 to {})", k.size(), limits_.maxKey));
            return false;
        }
    // Merges into a copy, so a refusal below leaves the stored properties as they were. With a=1,
    // b=2 stored, a change of a=nil, c=3 gives b=2, c=3.
    NetTable merged = room->members.at(c->actor).properties;
    for (const auto& [k, v] : changed) {
        if (std::holds_alternative<std::monostate>(v))
            merged.erase(k);
        else
            merged[k] = v;
    }
    // A change within the limit can still exceed it once added to the keys already there.
    if (merged.size() > limits_.maxTableKeys) {
        Refuse(*c, "p",
               fmt::format("{} keys after the merge (at most {})", merged.size(), limits_.maxTableKeys));
        return false;
    }
    room->members.at(c->actor).properties = std::move(merged);
    // Sends the change with its nils rather than the merged table, so receivers have to remove
    // those keys themselves.
    SendRoom(*room, lb::PlayerProps{c->actor, changed});
    return true;
}

// ---------------------------------------------------------------------------------------------
// Objects, calls and streams

bool LoopbackHub::Instantiate(int client, int id, const std::string& prefab, glm::vec3 position,
                              glm::quat rotation) {
    std::lock_guard lock(mutex_);
    Client* c = nullptr;
    Room* room = RoomOf(client, c, "o");
    if (!room) return false;
    // Each actor has its own block of ids, so two actors cannot claim the same one. With an
    // objectRange of 1000, actor 2 may use 2001 to 2999; multiples of the range belong to nobody.
    // The 64-bit arithmetic keeps a large actor number from overflowing.
    const std::int64_t first = static_cast<std::int64_t>(c->actor) * limits_.objectRange + 1;
    const std::int64_t last = first + limits_.objectRange - 2;
    if (id < first || id > last) {
        Refuse(*c, "o", fmt::format("object id {} is outside the actor's {} to {}", id, first, last));
        return false;
    }
    if (room->objects.count(id)) {
        Refuse(*c, "o", fmt::format("object id {} exists", id));
        return false;
    }
    if (!ValidPrefab(prefab)) {
        Refuse(*c, "o", "the prefab \"" + prefab + "\" breaks the naming rule");
        return false;
    }
    const auto owned = std::count_if(room->objects.begin(), room->objects.end(),
                                     [&](const auto& o) { return o.second.owner.actorNumber == c->actor; });
    if (owned >= limits_.maxObjectsPerActor) {
        Refuse(*c, "o", fmt::format("the actor owns {} objects already", owned));
        return false;
    }
    NetObject o{.id = id,
                .owner = {c->actor},
                .prefab = prefab,
                .position = position,
                .rotation = rotation,
                .isLocal = false};
    room->objects[id] = o;
    SendRoom(*room, lb::ObjectCreated{o});
    return true;
}

void LoopbackHub::Destroy(int client, int id) {
    std::lock_guard lock(mutex_);
    Client* c = nullptr;
    Room* room = RoomOf(client, c, "d");
    if (!room) return;
    auto o = room->objects.find(id);
    if (o == room->objects.end()) return Refuse(*c, "d", fmt::format("no object {}", id));
    if (o->second.owner.actorNumber != c->actor)
        return Refuse(*c, "d", fmt::format("object {} belongs to actor {}", id, o->second.owner.actorNumber));
    room->objects.erase(o);
    std::erase_if(room->buffered, [id](const lb::Call& call) { return call.id == id; });
    SendRoom(*room, lb::ObjectDestroyed{id});
}

void LoopbackHub::Rpc(int client, int id, const std::string& method, RpcTarget target,
                      const NetValues& args) {
    std::lock_guard lock(mutex_);
    Client* c = nullptr;
    Room* room = RoomOf(client, c, "r");
    if (!room) return;
    auto o = room->objects.find(id);
    if (o == room->objects.end()) return Refuse(*c, "r", fmt::format("no object {}", id));
    if (!ValidMethod(method)) return Refuse(*c, "r", "the method \"" + method + "\" breaks the naming rule");
    if (std::string p = ValuesProblem(args, limits_); !p.empty()) return Refuse(*c, "r", "arguments: " + p);
    const lb::Call call{id, method, args, c->actor};
    // Any member may call a method on any object in the room, but only the owner may have the call
    // stored for later joiners. The cap applies to the whole room, not to one object or actor.
    if (target == RpcTarget::AllBuffered) {
        if (o->second.owner.actorNumber != c->actor)
            return Refuse(
                *c, "r",
                fmt::format("a buffered call on object {} of actor {}", id, o->second.owner.actorNumber));
        if (room->buffered.size() >= static_cast<std::size_t>(limits_.maxBufferedCalls))
            return Refuse(*c, "r", fmt::format("the room holds {} buffered calls", room->buffered.size()));
        // Stored and sent under the same lock, so a player joining at that moment gets the call
        // either from the replay or live, not twice.
        room->buffered.push_back(call);
    } else if (target != RpcTarget::All && target != RpcTarget::Others) {
        return Refuse(*c, "r", fmt::format("target {} is unknown", static_cast<int>(target)));
    }
    // All and AllBuffered reach the caller too; Others leaves it out.
    SendRoom(*room, call, target == RpcTarget::Others ? c->actor : 0);
}

void LoopbackHub::Stream(int client, int id, const NetValues& values) {
    std::lock_guard lock(mutex_);
    Client* c = nullptr;
    Room* room = RoomOf(client, c, "s");
    if (!room) return;
    auto o = room->objects.find(id);
    if (o == room->objects.end()) return Refuse(*c, "s", fmt::format("no object {}", id));
    if (o->second.owner.actorNumber != c->actor)
        return Refuse(*c, "s", fmt::format("object {} belongs to actor {}", id, o->second.owner.actorNumber));
    if (std::string p = ValuesProblem(values, limits_); !p.empty()) return Refuse(*c, "s", "values: " + p);
    // Nothing is stored: a player who joins later sees no value until the owner's next update.
    SendRoom(*room, lb::StreamUpdate{id, values, c->actor}, c->actor);
}

}  // namespace vm::net
