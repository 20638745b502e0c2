// The loopback room service against its hub, several clients on one hub: delivery only in Poll,
// actors, names and merged tables, the room list, refusals of foreign objects, buffered calls
// replayed to a late joiner and the dispatch pause.
#include "platform/net/LoopbackRoomService.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/NetService.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

namespace vm::net {
namespace {

// Turns an argument into journal text; alternatives other than int32 and string show as "?". The
// explicit return type is needed because std::visit wants the same type from every branch, and "?"
// alone would give a const char*.
std::string Show(const NetValue& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::int32_t>)
                return std::to_string(x);
            else if constexpr (std::is_same_v<T, std::string>)
                return x;
            else
                return "?";
        },
        v);
}

/// One client with its own log and a journal of the events it was given, in order.
struct Peer {
    // The handlers capture this, so a Peer has to stay at its address for as long as its service
    // can call them.
    explicit Peer(std::shared_ptr<LoopbackHub> hub) : service(std::move(hub), log) {
        RoomEvents e;
        e.connected = [this] { journal.push_back("connected"); };
        e.disconnected = [this] { journal.push_back("disconnected"); };
        e.joinedLobby = [this] { journal.push_back("lobby"); };
        // Reads the room from inside the handler, so the service must have its current room set
        // before it raises this event.
        e.joinedRoom = [this] { journal.push_back("joined " + service.currentRoom()->name); };
        e.leftRoom = [this] { journal.push_back("left"); };
        e.joinFailed = [this](int, const std::string&) { journal.push_back("join failed"); };
        e.createFailed = [this](int, const std::string&) { journal.push_back("create failed"); };
        e.playerConnected = [this](const Player& p) { journal.push_back("player+ " + p.name); };
        e.playerDisconnected = [this](const Player& p) { journal.push_back("player- " + p.name); };
        // Journals the names of the changed keys but not their values; a removed key is therefore
        // listed just like a set one.
        e.playerPropertiesChanged = [this](const Player& p, const NetTable& changed) {
            std::string keys;
            for (const auto& [k, v] : changed) keys += " " + k;
            journal.push_back(fmt::format("props {}{}", p.ref.actorNumber, keys));
        };
        e.objectCreated = [this](const NetObject& o) { journal.push_back(fmt::format("object+ {}", o.id)); };
        e.objectDestroyed = [this](int id) { journal.push_back(fmt::format("object- {}", id)); };
        e.rpc = [this](int id, const std::string& method, const NetValues& args, PlayerRef sender) {
            std::string a;
            for (const NetValue& v : args) a += " " + Show(v);
            journal.push_back(fmt::format("rpc {} {}{} from {}", id, method, a, sender.actorNumber));
            // Runs after the call is journaled, so a call whose hook pauses the dispatch still
            // shows up in that Poll's result.
            if (onRpc) onRpc();
        };
        e.stream = [this](int id, const NetValues& values, PlayerRef sender) {
            journal.push_back(fmt::format("stream {} {} from {}", id, values.size(), sender.actorNumber));
        };
        service.SetEvents(std::move(e));
    }
    /// Delivers, and hands back what was delivered.
    std::vector<std::string> Poll() {
        // Clearing first limits the result to this one delivery. An event raised outside Poll
        // would be wiped here unseen, so a test for that has to look at the journal before calling
        // Poll.
        journal.clear();
        service.Poll();
        return journal;
    }
    // One Poll is enough only while the hub is reachable; otherwise the client is still connecting
    // afterwards.
    void Online() {
        service.Connect("v0.0.1");
        Poll();
    }

    // Declared before the service that is given it, so it is built earlier and destroyed later.
    Log log;
    LoopbackRoomService service;
    std::vector<std::string> journal;
    std::function<void()> onRpc;
};

class LoopbackTest : public ::testing::Test {
protected:
    // Must stay above the peers, whose initialisers copy it. The peers' own order counts too: b
    // attaches second, and one test addresses its client on the hub as number 2.
    std::shared_ptr<LoopbackHub> hub = std::make_shared<LoopbackHub>();
    Peer a{hub}, b{hub}, c{hub};

    /// `a` creates "Room" and `b` joins it; every queue is drained.
    void Meet() {
        a.Online();
        b.Online();
        // Both names are set before entering, because creating or joining with a name that breaks
        // the rule fails, and an empty name does break it.
        a.service.SetLocalPlayerName("Ann");
        b.service.SetLocalPlayerName("Bob");
        // The last argument names the properties shown in the room list: MapName is listed, Secret
        // is seen only inside the room.
        a.service.CreateRoom("Room", 4, {{"MapName", std::string("SP")}, {"Secret", 7}}, {"MapName"});
        a.Poll();
        b.service.JoinRoom("Room");
        b.Poll();
        // Takes the news of Bob's arrival out of a's queue; left there, it would lead the first
        // journal a test compares.
        a.Poll();
    }
};

using Journal = std::vector<std::string>;

// The state turns to Connecting at once, but the handlers wait: both events come together in the
// next Poll.
TEST_F(LoopbackTest, ConnectingIsDeliveredOnlyInPoll) {
    a.service.Connect("v0.0.1");
    EXPECT_EQ(a.service.state(), ClientState::Connecting);
    EXPECT_TRUE(a.journal.empty());
    EXPECT_EQ(a.Poll(), (Journal{"connected", "lobby"}));
    EXPECT_TRUE(a.service.connected());
    EXPECT_EQ(a.service.detailedState(), DetailedState::InLobby);
}

// An attempt on an unreachable hub is settled only on its last poll. A hub that comes back
// meanwhile does not shorten the wait, it changes the outcome.
TEST_F(LoopbackTest, AnAttemptOnAnUnreachableHubFailsWhenItTimesOut) {
    struct Case {
        const char* what;
        bool backBeforeTheTimeOut;
        Journal atTheTimeOut;
        ClientState after;
    };
    const Case cases[] = {
        {"still unreachable", false, {"disconnected"}, ClientState::Disconnected},
        {"back meanwhile", true, {"connected", "lobby"}, ClientState::Connected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new client for each case starts its own attempt, with the poll count at the beginning.
        Peer p{hub};
        hub->SetReachable(false);
        p.service.Connect("v0.0.1");
        // Counting from 1 gives kAttemptPolls - 1 silent polls, so the Poll after the loop is the
        // one that times out. With a value of 3, two polls would be silent and the third would
        // decide.
        for (int i = 1; i < LoopbackRoomService::kAttemptPolls; ++i)
            ASSERT_EQ(p.Poll(), Journal{}) << "poll " << i;
        EXPECT_EQ(p.service.state(), ClientState::Connecting);
        hub->SetReachable(c.backBeforeTheTimeOut);
        EXPECT_EQ(p.Poll(), c.atTheTimeOut);
        EXPECT_EQ(p.service.state(), c.after);
    }
    hub->SetReachable(true);
    a.service.Connect("v0.0.1");
    EXPECT_EQ(a.Poll(), (Journal{"connected", "lobby"})) << "a reachable hub answers at once";
}

TEST_F(LoopbackTest, ActorsNamesAndTheirTablesAreSharedInTheRoom) {
    a.Online();
    a.service.SetLocalPlayerProperties({{"Kills", 2}});  // outside a room: carried in
    Meet();
    ASSERT_TRUE(a.service.inRoom());
    ASSERT_TRUE(b.service.inRoom());
    EXPECT_EQ(a.service.localPlayer().ref.actorNumber, 1);
    EXPECT_EQ(b.service.localPlayer().ref.actorNumber, 2);
    // The list comes in actor order, and isLocal depends on who asks: in b's copy Ann is the
    // remote player and Bob the local one.
    const std::vector<Player> seen = b.service.players();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, "Ann");
    EXPECT_EQ(seen[0].properties.at("Kills"), NetScalar(2));
    EXPECT_FALSE(seen[0].isLocal);
    EXPECT_EQ(seen[1].name, "Bob");
    EXPECT_TRUE(seen[1].isLocal);
    // The room's own table is whole inside the room.
    EXPECT_EQ(b.service.currentRoom()->properties.size(), 2u);

    // Two changes before one Poll stay two events. The first adds Deaths and TeamName, the second
    // takes TeamName away again but still reports its key, which leaves Deaths alone in the merged
    // table.
    b.service.SetLocalPlayerProperties({{"Deaths", 1}, {"TeamName", std::string("Red")}});
    b.service.SetLocalPlayerProperties({{"TeamName", std::monostate{}}});  // nil removes the key
    EXPECT_EQ(a.Poll(), (Journal{"props 2 Deaths TeamName", "props 2 TeamName"}));
    const Player bob = a.service.players()[1];
    EXPECT_EQ(bob.properties.size(), 1u);
    EXPECT_EQ(bob.properties.at("Deaths"), NetScalar(1));
}

TEST_F(LoopbackTest, TheRoomListShowsOpenRoomsWithTheirShownPropertiesOnly) {
    Meet();
    c.Online();
    ASSERT_EQ(c.service.roomList().size(), 1u);
    const RoomInfo& listed = c.service.roomList()[0];
    EXPECT_EQ(listed.name, "Room");
    EXPECT_EQ(listed.playerCount, 2);
    EXPECT_EQ(listed.maxPlayers, 4);
    EXPECT_EQ(listed.properties, (NetTable{{"MapName", std::string("SP")}}));

    // A full room is not open.
    Peer d{hub};
    d.Online();
    c.service.SetLocalPlayerName("Cid");
    d.service.SetLocalPlayerName("Dee");
    // Ann and Bob hold two of the four seats, so these two joins fill the room exactly.
    c.service.JoinRoom("Room");
    d.service.JoinRoom("Room");
    c.Poll();
    d.Poll();
    Peer e{hub};
    e.Online();
    EXPECT_TRUE(e.service.roomList().empty());
    // Being absent from the list is not the only barrier: a join by the exact name fails as well,
    // and the client stays in the lobby.
    e.service.JoinRoom("Room");
    EXPECT_EQ(e.Poll(), (Journal{"join failed"}));
    EXPECT_EQ(e.service.detailedState(), DetailedState::InLobby);
}

// Every refusal arrives as one failure event in the next Poll and leaves the client in the lobby,
// which is why a single client can run through the whole table.
TEST_F(LoopbackTest, CreateAndJoinRefusals) {
    Meet();
    c.Online();
    struct Case {
        const char* what;
        std::string room;
        std::string player;
        bool create;
        int maxPlayers;
    };
    const Case cases[] = {
        {"a room of that name exists", "Room", "Cid", true, 4},
        {"room name with a character outside the rule", "Ro@m", "Cid", true, 4},
        {"room name of spaces only", "   ", "Cid", true, 4},
        {"room name of 33 characters", std::string(33, 'r'), "Cid", true, 4},
        {"more than 255 players", "Big", "Cid", true, 256},
        {"player name breaking the rule", "Fresh", "C\x01", true, 4},
        {"no room of that name", "Nowhere", "Cid", false, 0},
        {"joining with a player name breaking the rule", "Room", "", false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Outside a room a bad name is taken without complaint and only makes the following create
        // or join fail. Setting it for each case keeps one case's name out of the next.
        c.service.SetLocalPlayerName(k.player);
        if (k.create)
            c.service.CreateRoom(k.room, k.maxPlayers, {}, {});
        else
            c.service.JoinRoom(k.room);
        EXPECT_EQ(c.Poll(), (Journal{k.create ? "create failed" : "join failed"}));
        EXPECT_EQ(c.service.detailedState(), DetailedState::InLobby);
    }
    // Names outside ASCII are letters.
    c.service.SetLocalPlayerName("小猫 Mia");
    // A limit of 0 is accepted, unlike 256 in the table above.
    c.service.CreateRoom("猫的房间", 0, {}, {});
    EXPECT_EQ(c.Poll(), (Journal{"joined 猫的房间"}));
}

// Bob leaves as actor 2 and comes back as 3, although 2 is free. Object ids start from the actor
// number (2001 for actor 2), so a newcomer does not get the id range of someone who left.
TEST_F(LoopbackTest, ActorNumbersAreNeverReusedInARoom) {
    Meet();
    b.service.LeaveRoom();
    EXPECT_EQ(b.Poll(), (Journal{"left", "lobby"}));
    EXPECT_EQ(a.Poll(), (Journal{"player- Bob"}));
    b.service.JoinRoom("Room");
    b.Poll();
    EXPECT_EQ(b.service.localPlayer().ref.actorNumber, 3);
}

TEST_F(LoopbackTest, ALeaverTakesItsObjectsFirstAndAnEmptyRoomGoes) {
    Meet();
    // The id is known at once, before any Poll: 2 * 1000 + 1 = 2001 for the first object of actor
    // 2.
    const auto own = b.service.Instantiate("Cat", {}, {1, 0, 0, 0});
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, 2001);  // in actor 2's range
    // Drains the creation event, so the next Poll shows only what leaving causes: first the object
    // goes, then its player.
    a.Poll();
    b.service.LeaveRoom();
    EXPECT_EQ(a.Poll(), (Journal{"object- 2001", "player- Bob"}));
    a.service.LeaveRoom();
    a.Poll();
    EXPECT_TRUE(hub->Rooms().empty());
}

// All refused actions come from b, aimed mostly at a's object. Plain calls on a foreign object are
// allowed; destroying, streaming and buffered calls are reserved for the owner.
TEST_F(LoopbackTest, OnlyTheOwnerDestroysStreamsOrBuffers) {
    Meet();
    const int objectOfA = *a.service.Instantiate("Cat", {}, {1, 0, 0, 0});
    a.Poll();
    b.Poll();
    ASSERT_NE(b.service.Object(objectOfA), nullptr);
    EXPECT_FALSE(b.service.Object(objectOfA)->isLocal);
    EXPECT_TRUE(a.service.Object(objectOfA)->isLocal);

    struct Case {
        const char* what;
        std::function<void()> send;
        Journal ownerSees;  // what `a` is then given
        bool refused;
    };
    const Case cases[] = {
        {"destroy of a foreign object", [&] { b.service.Destroy(objectOfA); }, {}, true},
        {"stream of a foreign object", [&] { b.service.Stream(objectOfA, {1}); }, {}, true},
        {"buffered call on a foreign object",
         [&] { b.service.Rpc(objectOfA, "Hit", RpcTarget::AllBuffered, {}); },
         {},
         true},
        {"call to all on a foreign object",
         [&] { b.service.Rpc(objectOfA, "Hit", RpcTarget::All, {}); },
         {"rpc 1001 Hit from 2"},
         false},
        {"call to others on a foreign object",
         [&] { b.service.Rpc(objectOfA, "Hit", RpcTarget::Others, {}); },
         {"rpc 1001 Hit from 2"},
         false},
        {"call on an object never made", [&] { b.service.Rpc(4242, "Hit", RpcTarget::All, {}); }, {}, true},
        {"call of a method breaking the rule",
         [&] { b.service.Rpc(objectOfA, "Hit me", RpcTarget::All, {}); },
         {},
         true},
        {"call with a text over 1024 bytes",
         [&] { b.service.Rpc(objectOfA, "Say", RpcTarget::All, {std::string(1025, 'x')}); },
         {},
         true},
        {"object id in another actor's range",
         [&] {
             // Goes to the hub directly because the service picks its own ids and could not ask
             // for this one. Client 2 claims 1500, which lies in actor 1's range.
             hub->Instantiate(/* b's client, attached second */ 2, 1500, "Cat", {}, {1, 0, 0, 0});
         },
         {},
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Marks the log's end, so that only lines written during this case are searched for the
        // refusal.
        const std::size_t mark = b.log.Written();
        k.send();
        EXPECT_EQ(a.Poll(), k.ownerSees);
        // Empties b's queue as well; anything left over would turn up beside the stream in the
        // final comparison.
        b.Poll();
        const std::vector<std::string> lines = b.log.Since(mark);
        EXPECT_EQ(lines.size() == 1 && lines[0].find("room server refused") != std::string::npos, k.refused);
        // The object has to outlive every case, since the later cases and the owner's stream still
        // use it.
        ASSERT_NE(a.service.Object(objectOfA), nullptr);
    }
    // The owner's own stream reaches the others, not itself.
    a.service.Stream(objectOfA, {1, 2});
    EXPECT_EQ(a.Poll(), Journal{});
    EXPECT_EQ(b.Poll(), (Journal{"stream 1001 2 from 1"}));
}

// A late joiner gets the object first and then its buffered calls in sending order, red before
// blue. Wave was sent with plain All, so it is not replayed.
TEST_F(LoopbackTest, BufferedCallsAreReplayedToALateJoinerInOrderUntilTheObjectGoes) {
    Meet();
    const int id = *a.service.Instantiate("Cat", {}, {1, 0, 0, 0});
    a.service.Rpc(id, "Paint", RpcTarget::AllBuffered, {std::string("red")});
    a.service.Rpc(id, "Wave", RpcTarget::All, {});
    a.service.Rpc(id, "Paint", RpcTarget::AllBuffered, {std::string("blue")});
    c.Online();
    c.service.SetLocalPlayerName("Cid");
    c.service.JoinRoom("Room");
    EXPECT_EQ(c.Poll(), (Journal{"joined Room", "object+ 1001", "rpc 1001 Paint red from 1",
                                 "rpc 1001 Paint blue from 1"}));
    // Destroying the object drops its buffered calls too: the second join delivers nothing beyond
    // the room itself.
    a.service.Destroy(id);
    c.service.LeaveRoom();
    c.Poll();
    c.service.JoinRoom("Room");
    EXPECT_EQ(c.Poll(), (Journal{"joined Room"}));
}

TEST_F(LoopbackTest, APauseHoldsEverythingAndKeepsItsOrder) {
    Meet();
    const int id = *a.service.Instantiate("Cat", {}, {1, 0, 0, 0});
    // The object was created before the pause but b has not polled since, so its creation is held
    // back along with everything sent later.
    b.service.SetDispatchPaused(true);
    a.service.Rpc(id, "One", RpcTarget::Others, {});
    a.service.SetLocalPlayerProperties({{"Kills", 1}});
    a.service.Rpc(id, "Two", RpcTarget::Others, {});
    EXPECT_EQ(b.Poll(), Journal{});
    EXPECT_EQ(b.service.Object(id), nullptr);  // the view waits too

    // A handler that pauses again stops the delivery at once; the rest waits before newer ones.
    b.service.SetDispatchPaused(false);
    // The pause is set from inside the delivery of One. At that point the property change and Two
    // are still queued; Three is sent afterwards and must line up behind them.
    b.onRpc = [&] {
        b.service.SetDispatchPaused(true);
        b.onRpc = nullptr;
    };
    EXPECT_EQ(b.Poll(), (Journal{"object+ 1001", "rpc 1001 One from 1"}));
    a.service.Rpc(id, "Three", RpcTarget::Others, {});
    b.service.SetDispatchPaused(false);
    EXPECT_EQ(b.Poll(), (Journal{"props 1 Kills", "rpc 1001 Two from 1", "rpc 1001 Three from 1"}));
}

// A drop also reaches its own client only through Poll, as a lone "disconnected" without the
// "left" and "lobby" of a normal leave. For the others it looks like any departure.
TEST_F(LoopbackTest, ADroppedClientIsDisconnectedAndGoneFromTheRoom) {
    Meet();
    b.service.Drop();
    EXPECT_EQ(b.Poll(), (Journal{"disconnected"}));
    EXPECT_FALSE(b.service.inRoom());
    EXPECT_TRUE(b.service.players().empty());
    EXPECT_EQ(a.Poll(), (Journal{"player- Bob"}));
}

// Inside a room the name is checked as it is set: the old name stays and the refusal is in the log
// without any Poll. Outside a room the same name would be kept until a join fails.
TEST_F(LoopbackTest, ANameBreakingTheRuleInARoomIsRefusedAndKept) {
    Meet();
    b.service.SetLocalPlayerName("");
    EXPECT_EQ(b.service.localPlayer().name, "Bob");
    EXPECT_TRUE(b.log.Contains("room server refused name"));
    b.service.SetLocalPlayerName("Bobby");
    a.Poll();
    EXPECT_EQ(a.service.players()[1].name, "Bobby");
}

TEST_F(LoopbackTest, ATableOverSixtyFourKeysAfterTheMergeIsRefused) {
    Meet();
    NetTable many;
    for (int i = 0; i < 64; ++i) many["k" + std::to_string(i)] = i;
    // Exactly 64 keys are accepted. The next change holds just one key, but the limit counts the
    // merged table, 64 + 1 = 65, so it is refused and a gets a single event.
    b.service.SetLocalPlayerProperties(many);
    b.service.SetLocalPlayerProperties({{"one more", 1}});
    // Rebuilds the handler's text by walking the same table in the same order. The handler puts a
    // space before every key; here the first space is part of the prefix, so the first key adds
    // none.
    EXPECT_EQ(a.Poll(), (Journal{"props 2 " + [&] {
                  std::string keys;
                  for (const auto& [k, v] : many) keys += (keys.empty() ? "" : " ") + k;
                  return keys;
              }()}));
    EXPECT_EQ(b.service.localPlayer().properties.size(), 64u);
    EXPECT_TRUE(b.log.Contains("keys after the merge"));
}

// Two engines, each with the service their NetService starts with, meet on the process's hub;
// what each sends arrives at the other only as its frames run.
TEST(LoopbackEngines, TwoEnginesMeetOnTheProcessHubAsTheirFramesRun) {
    Engine first, second;
    RoomService& one = NetService::Of(first).service();
    RoomService& two = NetService::Of(second).service();
    one.Connect("v0.0.1");
    two.Connect("v0.0.1");
    EXPECT_FALSE(one.connected()) << "nothing before a frame";
    // Stepping an engine is what polls its service, so one step each completes both connections.
    first.Step(1.0f / 60);
    second.Step(1.0f / 60);
    ASSERT_TRUE(one.connected());
    ASSERT_TRUE(two.connected());

    one.SetLocalPlayerName("One");
    one.CreateRoom("Engines meet", 2, {}, {});
    // The order of steps matters: the creator's frame runs first, then the second engine's frame
    // brings in the room list it is asked for below.
    first.Step(1.0f / 60);
    second.Step(1.0f / 60);
    ASSERT_EQ(two.roomList().size(), 1u);
    two.SetLocalPlayerName("Two");
    two.JoinRoom("Engines meet");
    // Reversed for the join: the second engine takes in its own entry, then the first one learns
    // of the new player.
    second.Step(1.0f / 60);
    first.Step(1.0f / 60);
    ASSERT_EQ(one.players().size(), 2u);
    EXPECT_EQ(one.players()[1].name, "Two");
    EXPECT_EQ(two.players()[0].name, "One");
    // The room goes with the engines: nothing is left on the hub for the next test.
}

TEST(LoopbackEngines, AnEngineGoneLeavesNoRoomBehind) {
    {
        Engine engine;
        RoomService& net = NetService::Of(engine).service();
        net.Connect("v0.0.1");
        engine.Step(1.0f / 60);
        net.SetLocalPlayerName("Solo");
        net.CreateRoom("Left behind?", 0, {}, {});
        engine.Step(1.0f / 60);
        // Without this check the loop at the end would also pass if the room had never been
        // created.
        ASSERT_TRUE(net.inRoom());
    }
    // The engine was destroyed while in the room, with no LeaveRoom call. The hub is shared by the
    // whole process, so the check looks for this one name and does not demand an empty list.
    for (const RoomInfo& room : LoopbackHub::Process()->Rooms()) EXPECT_NE(room.name, "Left behind?");
}

}  // namespace
}  // namespace vm::net
