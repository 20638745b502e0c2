// The room client against the real room server on loopback: rooms, players, objects, calls and
// streams between two clients, reconnection, and what the client does with bad traffic.
#include "platform/net/ColyseusRoomService.h"

#include "platform/net/ValueCodec.h"
#include "tests/platform/net/RoomServerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <regex>
#include <memory>
#include <thread>

namespace vm::net {
namespace {

using test::RoomServerProcess;

// Plays clients in this process against a server in a child process and compares what their
// callbacks wrote into their journals. A test acts on a service, waits with Until, which polls the
// clients listed in clients_, and then checks journal, state or log. Connect comes first, then
// Create or Join, then objects and calls. Most tests share one server, so room names are made
// distinct by part of the process id and a running number.
std::string Unique(const std::string& base) {
    static std::atomic<int> n{0};
    return base + " " + std::to_string(::getpid() % 1000) + "-" + std::to_string(++n);
}

// One client with its own log and a journal of every event, in the order they came.
struct Client {
    // Fills in loopback and the port and passes on to the other constructor, so that the events
    // are wired up in one place.
    Client(int port, const std::string& name, std::size_t incomingLimit = 8192)
        : Client(ColyseusDef{.server = {"127.0.0.1", static_cast<std::uint16_t>(port)},
                             .incomingLimit = incomingLimit},
                 name) {}
    // The callbacks capture this, so a Client has to stay at the address where it was built. The
    // tests keep it in a unique_ptr or as a local.
    Client(const ColyseusDef& def, const std::string& name) : service(def, log) {
        RoomEvents e;
        e.connected = [this] { journal.push_back("connected"); };
        e.disconnected = [this] { journal.push_back("disconnected"); };
        e.joinedLobby = [this] { journal.push_back("joinedLobby"); };
        e.joinedRoom = [this] { journal.push_back("joinedRoom"); };
        e.leftRoom = [this] { journal.push_back("leftRoom"); };
        e.joinFailed = [this](int code, const std::string& m) {
            journal.push_back("joinFailed " + std::to_string(code) + " " + m);
        };
        e.createFailed = [this](int code, const std::string& m) {
            journal.push_back("createFailed " + std::to_string(code) + " " + m);
        };
        e.playerConnected = [this](const Player& p) { journal.push_back("playerConnected " + p.name); };
        e.playerDisconnected = [this](const Player& p) { journal.push_back("playerDisconnected " + p.name); };
        // The table holds what the event carried, which may be less than the player's whole set;
        // that is read from players().
        e.playerPropertiesChanged = [this](const Player& p, const NetTable& t) {
            journal.push_back("properties " + p.name + " " + Describe(t));
        };
        e.objectCreated = [this](const NetObject& o) {
            journal.push_back("objectCreated " + o.prefab + (o.isLocal ? " local" : " remote"));
        };
        e.objectDestroyed = [this](int id) { journal.push_back("objectDestroyed " + std::to_string(id)); };
        // An entry reads like "rpc 1001 meow 1 from 1": object id, method, arguments, then the
        // sender's actor number. String arguments appear in quotes.
        e.rpc = [this](int id, const std::string& method, const NetValues& args, PlayerRef sender) {
            std::string text = "rpc " + std::to_string(id) + " " + method;
            for (const NetValue& v : args) text += " " + Describe(v);
            journal.push_back(text + " from " + std::to_string(sender.actorNumber));
        };
        e.stream = [this](int id, const NetValues& values, PlayerRef sender) {
            std::string text = "stream " + std::to_string(id);
            for (const NetValue& v : values) text += " " + Describe(v);
            journal.push_back(text + " from " + std::to_string(sender.actorNumber));
        };
        service.SetEvents(std::move(e));
        service.SetLocalPlayerName(name);
    }
    // Compares whole entries, so a test has to spell one out exactly, whereas log.Contains is used
    // with a part of a line.
    bool Saw(const std::string& entry) const {
        return std::find(journal.begin(), journal.end(), entry) != journal.end();
    }
    std::size_t Count(const std::string& entry) const {
        return std::count(journal.begin(), journal.end(), entry);
    }

    // Has to stay above service: members are built in the order of their declaration, and service
    // takes log in its constructor.
    Log log;
    ColyseusRoomService service;
    std::vector<std::string> journal;
};

// The server and the reason for skipping are static and last for the whole suite, while clients_
// starts empty for each test because GoogleTest builds a new fixture object every time.
class NetRoomServerTest : public ::testing::Test {
protected:
    // Runs once before the first test. If the server cannot run here, the reason goes into skip_
    // and server_ stays null, so SetUp has to look at skip_ first.
    static void SetUpTestSuite() {
        if (auto why = test::RoomServerUnavailable()) {
            skip_ = new std::string(*why);
            return;
        }
        server_ = new RoomServerProcess();
    }
    // Deleting a null pointer does nothing, so this also fits a skipped suite. The pointers are
    // reset because GoogleTest can repeat the suite in the same process.
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        delete skip_;
        skip_ = nullptr;
    }
    // GTEST_SKIP returns at once, so a null server_ is not touched. A skip or a fatal failure here
    // also keeps the test body from running.
    void SetUp() override {
        if (skip_) GTEST_SKIP() << *skip_;
        ASSERT_TRUE(server_->running()) << server_->why();
    }

    // The caller owns the client and clients_ holds only a bare pointer, so the client must live
    // past the last Until of its test.
    std::unique_ptr<Client> Make(const std::string& name, std::size_t incomingLimit = 8192) {
        auto c = std::make_unique<Client>(server_->port(), name, incomingLimit);
        clients_.push_back(c.get());
        return c;
    }
    /// Polls every client until `done` holds; bounded (the only sleeps are here, between polls
    /// of a real network).
    bool Until(const std::function<bool()>& done, double seconds = 10) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        // The condition is tried after a poll and before the clock is read, so it gets at least
        // one try however short the time. False means that time ran out, which some tests expect.
        for (;;) {
            // Polls all of them, not only the one being waited for, since what one client sees
            // often depends on what another sends.
            for (Client* c : clients_) c->service.Poll();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Waits for the lobby and not just for the connection, because listing, creating and joining
    // start from there. The helper returns void, as the ASSERT macros require.
    void Connect(Client& c) {
        c.service.Connect("1.0");
        ASSERT_TRUE(Until([&] { return c.service.detailedState() == DetailedState::InLobby; })) << Dump(c);
    }
    // Null means that the name is not in this client's list, be it not there yet or hidden because
    // the room is full. Use the pointer before the next poll, which may change the list.
    const RoomInfo* Listed(Client& c, const std::string& name) {
        for (const RoomInfo& r : c.service.roomList())
            if (r.name == name) return &r;
        return nullptr;
    }
    // Names in shown pick the properties that the lobby listing carries; the others are seen only
    // inside the room.
    void Create(Client& c, const std::string& room, int maxPlayers = 4, NetTable props = {},
                std::vector<std::string> shown = {}) {
        c.service.CreateRoom(room, maxPlayers, props, shown);
        ASSERT_TRUE(Until([&] { return c.service.inRoom(); })) << Dump(c);
    }
    // Another client made the room, and the news takes a while to arrive, so the join goes out
    // only once this client's own list has it.
    void Join(Client& c, const std::string& room) {
        ASSERT_TRUE(Until([&] { return Listed(c, room) != nullptr; })) << Dump(c);
        c.service.JoinRoom(room);
        ASSERT_TRUE(Until([&] { return c.service.inRoom(); })) << Dump(c);
    }
    // Streamed into assertions, so it is built only when one fails and then shows the state at the
    // end of the wait.
    static std::string Dump(const Client& c) {
        std::string out = "journal:";
        for (const auto& j : c.journal) out += "\n  " + j;
        out += "\nlog:";
        for (const auto& l : c.log.Lines()) out += "\n  " + l;
        return out;
    }

    static RoomServerProcess* server_;
    static std::string* skip_;
    std::vector<Client*> clients_;
};

RoomServerProcess* NetRoomServerTest::server_ = nullptr;
std::string* NetRoomServerTest::skip_ = nullptr;

TEST_F(NetRoomServerTest, TwoClientsCreateListJoinAndShareNamesAndProperties) {
    auto ann = Make("Ann");
    auto bob = Make("Bob");
    Connect(*ann);
    Connect(*bob);
    // The whole journal is compared, so an extra event or a wrong order fails as well.
    EXPECT_EQ(ann->journal, (std::vector<std::string>{"connected", "joinedLobby"}));
    // Set in the lobby: carried into the room she makes.
    ann->service.SetLocalPlayerProperties({{"skin", std::int32_t{2}}});
    const std::string room = Unique("Den");
    Create(*ann, room, 4, {{"map", std::string("SP")}, {"round", std::int32_t{3}}, {"secret", true}},
           {"map", "round"});
    EXPECT_EQ(ann->service.currentRoom()->name, room);
    EXPECT_EQ(ann->service.localPlayer().ref.actorNumber, 1);
    // What she set in the lobby comes back to her as an ordinary change event once she is in the
    // room.
    ASSERT_TRUE(Until([&] { return ann->Saw("properties Ann {skin: 2}"); })) << Dump(*ann);

    ASSERT_TRUE(Until([&] { return Listed(*bob, room) != nullptr; })) << Dump(*bob);
    const RoomInfo* listed = Listed(*bob, room);
    EXPECT_EQ(listed->playerCount, 1);
    EXPECT_EQ(listed->maxPlayers, 4);
    EXPECT_EQ(listed->shownProperties, (std::vector<std::string>{"map", "round"}));
    EXPECT_EQ(Describe(listed->properties), "{map: \"SP\", round: 3}");  // only the shown ones travel

    Join(*bob, room);
    // The listing left this one out, but a player inside the room gets all its properties.
    EXPECT_EQ(bob->service.currentRoom()->properties.at("secret"), NetScalar{true});
    ASSERT_TRUE(Until([&] { return ann->Saw("playerConnected Bob"); })) << Dump(*ann);
    std::vector<std::string> names;
    // The star marks the local player. Ann comes first because she was in the room first, and the
    // index 0 below counts on that.
    for (const Player& p : bob->service.players()) names.push_back(p.name + (p.isLocal ? "*" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bob*"}));
    EXPECT_EQ(Describe(bob->service.players()[0].properties), "{skin: 2}");

    bob->service.SetLocalPlayerProperties({{"team", std::int32_t{2}}, {"aim", glm::vec3(1, 2, 3)}});
    ASSERT_TRUE(Until([&] { return ann->Saw("properties Bob {aim: (1, 2, 3), team: 2}"); })) << Dump(*ann);
    // Bob's own copy has to hold both entries first, so that the removal below starts from two.
    ASSERT_TRUE(Until([&] { return bob->service.localPlayer().properties.size() == 2; }));
    // A monostate value removes its key. The event reports it as "team: nil", and Bob's set
    // shrinks from two entries to one, leaving aim.
    bob->service.SetLocalPlayerProperties({{"team", std::monostate{}}});
    ASSERT_TRUE(Until([&] { return ann->Saw("properties Bob {team: nil}"); })) << Dump(*ann);
    bob->service.SetLocalPlayerName("Bobby");
    ASSERT_TRUE(Until([&] {
        auto ps = ann->service.players();
        return ps.size() == 2 && ps[1].name == "Bobby" && ps[1].properties.size() == 1;
    })) << Dump(*ann);

    bob->service.LeaveRoom();
    // The second joinedLobby is the return from the room; the first came from connecting.
    ASSERT_TRUE(Until([&] { return ann->Saw("playerDisconnected Bobby") && bob->Count("joinedLobby") == 2; }))
        << Dump(*ann) << Dump(*bob);
    EXPECT_EQ(bob->service.currentRoom(), nullptr);
    EXPECT_EQ(bob->journal.back(), "joinedLobby");
    EXPECT_TRUE(bob->Saw("leftRoom"));
}

TEST_F(NetRoomServerTest, ObjectsCallsWithEachTargetAndStreams) {
    auto ann = Make("Ann");
    auto bob = Make("Bob");
    Connect(*ann);
    Connect(*bob);
    const std::string room = Unique("Yard");
    Create(*ann, room);
    Join(*bob, room);
    auto id = ann->service.Instantiate("Cat", glm::vec3(1, 0, 2), glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, 1001);
    // The id was handed back at once, but the creation event reaches both clients only through
    // polling.
    ASSERT_TRUE(
        Until([&] { return bob->Saw("objectCreated Cat remote") && ann->Saw("objectCreated Cat local"); }));
    EXPECT_EQ(bob->service.Object(*id)->position, glm::vec3(1, 0, 2));
    // Emptied so that the counts and searches below cover only the calls that follow.
    ann->journal.clear();
    bob->journal.clear();

    ann->service.Rpc(*id, "meow", RpcTarget::All, {std::int32_t{1}});
    ann->service.Rpc(*id, "purr", RpcTarget::Others, {std::string("soft")});
    // PlayerRef{2} is an argument and prints as "player 2"; the "from 2" at the end of the entry
    // is the sender.
    bob->service.Rpc(*id, "pet", RpcTarget::All, {PlayerRef{2}, 0.5f});
    for (int i = 0; i < 5; ++i) ann->service.Stream(*id, {glm::vec3(float(i), 0, 0), std::int32_t{i}});
    const std::string lastStream = "stream 1001 (4, 0, 0) 4 from 1";
    // Waiting for the last of the five updates and for the call from the other side means the
    // checks below need no more polling.
    ASSERT_TRUE(Until([&] { return bob->Saw(lastStream) && ann->Saw("rpc 1001 pet player 2 0.5 from 2"); }))
        << Dump(*bob) << Dump(*ann);
    EXPECT_TRUE(ann->Saw("rpc 1001 meow 1 from 1"));
    EXPECT_FALSE(ann->Saw("rpc 1001 purr \"soft\" from 1"));  // others: not back to the caller
    EXPECT_TRUE(bob->Saw("rpc 1001 meow 1 from 1"));
    EXPECT_TRUE(bob->Saw("rpc 1001 purr \"soft\" from 1"));
    std::vector<std::string> streams;
    for (const auto& j : bob->journal)
        if (j.starts_with("stream")) streams.push_back(j);
    ASSERT_EQ(streams.size(), 5u);
    EXPECT_EQ(streams.front(), "stream 1001 (0, 0, 0) 0 from 1");
    EXPECT_EQ(streams.back(), lastStream);
    EXPECT_EQ(ann->Count(lastStream), 0u);  // the owner does not hear its own stream

    // Only the owner streams or destroys: the client does not even send it.
    bob->service.Stream(*id, {std::int32_t{9}});
    bob->service.Destroy(*id);
    // No wait is needed here, because the refusals are logged during the calls themselves.
    EXPECT_TRUE(bob->log.Contains("which this player does not own"));
    EXPECT_TRUE(bob->log.Contains("not an object of this player"));

    ann->service.Destroy(*id);
    ASSERT_TRUE(Until([&] { return bob->Saw("objectDestroyed 1001") && ann->Saw("objectDestroyed 1001"); }));
    EXPECT_EQ(bob->service.Object(*id), nullptr);
}

TEST_F(NetRoomServerTest, BufferedCallsReplayToALateJoinerInOrder) {
    auto ann = Make("Ann");
    auto cat = Make("Cat");
    Connect(*ann);
    const std::string room = Unique("Attic");
    Create(*ann, room);
    auto id = ann->service.Instantiate("Box", glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(id);
    // Having the id does not yet mean having the object: Object can still be null until the
    // creation has been handled.
    ASSERT_TRUE(Until([&] { return ann->service.Object(*id) != nullptr; }));
    ann->service.Rpc(*id, "paint", RpcTarget::AllBuffered, {std::string("red")});
    // Not buffered, so it must be missing from what the late joiner gets.
    ann->service.Rpc(*id, "wave", RpcTarget::All, {});
    ann->service.Rpc(*id, "paint", RpcTarget::AllBuffered, {std::string("blue")});
    // Ann hears her own last call only after the server has taken it, so all three are dealt with
    // before Cat connects.
    ASSERT_TRUE(Until([&] { return ann->Saw("rpc 1001 paint \"blue\" from 1"); }));

    Connect(*cat);
    Join(*cat, room);
    ASSERT_TRUE(Until([&] { return cat->Saw("rpc 1001 paint \"blue\" from 1"); })) << Dump(*cat);
    const std::vector<std::string> expected{"connected",
                                            "joinedLobby",
                                            "joinedRoom",
                                            "objectCreated Box remote",
                                            "rpc 1001 paint \"red\" from 1",
                                            "rpc 1001 paint \"blue\" from 1"};
    // Matching the full journal shows that the object comes before its calls, red before blue, and
    // that the wave is absent.
    EXPECT_EQ(cat->journal, expected);
}

TEST_F(NetRoomServerTest, ADroppedSocketTakesItsSeatBackWithoutRepeatingCalls) {
    auto ann = Make("Ann");
    auto bob = Make("Bob");
    Connect(*ann);
    Connect(*bob);
    const std::string room = Unique("Loft");
    Create(*ann, room);
    Join(*bob, room);
    auto id = ann->service.Instantiate("Lamp", glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(id);
    // Buffered on purpose: this is the kind of call that the server replays to someone who comes
    // in, so it could turn up twice after the reconnect.
    ann->service.Rpc(*id, "on", RpcTarget::AllBuffered, {});
    ASSERT_TRUE(Until([&] { return bob->Saw("rpc 1001 on from 1"); })) << Dump(*bob);
    const int actor = bob->service.localPlayer().ref.actorNumber;

    // Cuts the socket without leaving the room, which is what gives the client a seat to come back
    // to.
    bob->service.DropConnection();
    ASSERT_TRUE(Until([&] { return bob->log.Contains("net: back in room"); }, 15)) << Dump(*bob);
    EXPECT_TRUE(bob->service.inRoom());
    // The same actor number shows that he got his old seat back and did not join as a new player.
    EXPECT_EQ(bob->service.localPlayer().ref.actorNumber, actor);
    // A fresh call proves that the link works again, and by the time it arrives any repeat of the
    // first one would be in the journal for the count below.
    ann->service.Rpc(*id, "off", RpcTarget::AllBuffered, {});
    ASSERT_TRUE(Until([&] { return bob->Saw("rpc 1001 off from 1"); })) << Dump(*bob);
    EXPECT_EQ(bob->Count("rpc 1001 on from 1"), 1u) << Dump(*bob);  // the replay is not run twice
    // Neither side is told of the drop: Bob gets no leftRoom, and Ann does not see him go.
    EXPECT_FALSE(bob->Saw("leftRoom"));
    EXPECT_FALSE(ann->Saw("playerDisconnected Bob"));
    EXPECT_EQ(bob->service.players().size(), 2u);
}

TEST_F(NetRoomServerTest, FullRoomsAreHiddenAndJoinsAndCreatesCanFail) {
    auto ann = Make("Ann");
    auto bob = Make("Bob");
    Connect(*ann);
    Connect(*bob);
    const std::string room = Unique("Solo");
    Create(*ann, room, 1);
    // The listing arrives but stays out of the list while the room is full.
    ASSERT_FALSE(Until([&] { return Listed(*bob, room) != nullptr; }, 1));
    // Calls the service directly, since the Join helper would wait for a listing that stays
    // hidden.
    bob->service.JoinRoom(room);
    ASSERT_TRUE(Until([&] { return bob->journal.back().starts_with("joinFailed"); })) << Dump(*bob);
    EXPECT_EQ(bob->journal.back(), "joinFailed 4212 the room is full");
    bob->service.JoinRoom("Nowhere at all");
    ASSERT_TRUE(Until([&] { return bob->journal.back() == "joinFailed 4211 no room of that name"; }))
        << Dump(*bob);

    bob->service.CreateRoom(room, 2, {}, {});  // the name is taken
    ASSERT_TRUE(Until([&] { return bob->journal.back().starts_with("createFailed"); })) << Dump(*bob);
    EXPECT_TRUE(bob->journal.back().starts_with("createFailed 4216")) << bob->journal.back();
    // Both refusals begin with the same code, so the text cannot tell the second from the first. A
    // longer journal shows that a new answer has come.
    const std::size_t seen = bob->journal.size();
    bob->service.CreateRoom("bad/name", 2, {}, {});  // outside the naming rule
    ASSERT_TRUE(Until([&] { return bob->journal.size() > seen; })) << Dump(*bob);
    EXPECT_TRUE(bob->journal.back().starts_with("createFailed 4216")) << bob->journal.back();
    // Failed joins and creates leave the client in the lobby, ready to try again.
    EXPECT_EQ(bob->service.detailedState(), DetailedState::InLobby);
}

TEST_F(NetRoomServerTest, DisconnectLeavesTheRoomAndTellsTheGame) {
    auto ann = Make("Ann");
    auto bob = Make("Bob");
    Connect(*ann);
    Connect(*bob);
    const std::string room = Unique("Porch");
    Create(*ann, room);
    ASSERT_TRUE(Until([&] { return Listed(*bob, room) != nullptr; })) << Dump(*bob);
    // Not the Join helper, which would wait until he is in the room and so leave no time to rename
    // him on the way.
    bob->service.JoinRoom(room);
    // Renamed while the join is on its way: the room gets the new name once he is in.
    bob->service.SetLocalPlayerName("Robert");
    ASSERT_TRUE(Until([&] {
        return ann->service.players().size() == 2 && ann->service.players()[1].name == "Robert";
    })) << Dump(*ann);
    EXPECT_EQ(bob->service.localPlayer().name, "Robert");
    bob->service.Disconnect();
    ASSERT_TRUE(Until([&] { return bob->Saw("disconnected"); })) << Dump(*bob);
    EXPECT_EQ(bob->service.state(), ClientState::Disconnected);
    const std::vector<std::string> tail(bob->journal.end() - 2, bob->journal.end());
    // The room ends before the connection does, so a game can clean up the room first.
    EXPECT_EQ(tail, (std::vector<std::string>{"leftRoom", "disconnected"}));
    // A consented leave: the seat is not kept, the others hear of it at once.
    ASSERT_TRUE(Until([&] { return ann->Saw("playerDisconnected Robert"); }, 3)) << Dump(*ann);
}

TEST_F(NetRoomServerTest, PausedDispatchHoldsEventsBackInOrder) {
    auto ann = Make("Ann");
    auto bob = Make("Bob");
    Connect(*ann);
    Connect(*bob);
    const std::string room = Unique("Hall");
    Create(*ann, room);
    Join(*bob, room);
    auto id = ann->service.Instantiate("Ball", glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(Until([&] { return bob->Saw("objectCreated Ball remote"); }));
    bob->journal.clear();
    bob->service.SetDispatchPaused(true);
    for (int i = 0; i < 3; ++i) ann->service.Rpc(*id, "bounce", RpcTarget::All, {std::int32_t{i}});
    // The calls go to All, so Ann hearing her last one shows that the server has handled the three
    // of them.
    ASSERT_TRUE(Until([&] { return ann->Saw("rpc 1001 bounce 2 from 1"); }));
    // Time for the calls to reach Bob's client too; nothing may come out while paused.
    Until([] { return false; }, 0.3);
    EXPECT_TRUE(bob->journal.empty());
    bob->service.SetDispatchPaused(false);
    // Releasing the pause needs further polls before the held calls come out, in the order in
    // which they were sent.
    ASSERT_TRUE(Until([&] { return bob->journal.size() == 3; }));
    EXPECT_EQ(bob->journal, (std::vector<std::string>{"rpc 1001 bounce 0 from 1", "rpc 1001 bounce 1 from 1",
                                                      "rpc 1001 bounce 2 from 1"}));
}

TEST_F(NetRoomServerTest, AnUnreachableServerEndsInDisconnected) {
    // A port nothing listens on: bound and closed again.
    Client lone(1, "Lone");
    // Built without Make so that it can have a port of its own, and therefore listed by hand;
    // otherwise Until would not poll it.
    clients_.push_back(&lone);
    lone.service.Connect("1.0");
    ASSERT_TRUE(Until([&] { return lone.Saw("disconnected"); }, 15)) << Dump(lone);
    EXPECT_EQ(lone.service.state(), ClientState::Disconnected);
    EXPECT_TRUE(lone.log.Contains("disconnected from the room server"));
}

TEST_F(NetRoomServerTest, TheReferenceClientJoinsAndCallsBothWays) {
    auto ann = Make("Ann");
    Connect(*ann);
    const std::string room = Unique("Compat");
    Create(*ann, room);
    auto id = ann->service.Instantiate("Cat", glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(id);
    ASSERT_TRUE(Until([&] { return ann->service.Object(*id) != nullptr; }));

    // The script lies outside the server directory, so Node.js has to be told where the modules
    // are.
    const std::string modules = "NODE_PATH=" + (test::SourceDir() / "server" / "node_modules").string();
    test::ChildProcess js(
        {"node", (test::SourceDir() / "tests" / "platform" / "net" / "compat_client.js").string(),
         std::to_string(server_->port()), room},
        {modules});
    ASSERT_TRUE(js.started());
    // The script comes second into the room, hence "from 2". It calls an object that Ann made,
    // with a string and a number.
    ASSERT_TRUE(Until([&] { return ann->Saw("rpc 1001 hello \"from js\" 7 from 2"); }, 15))
        << Dump(*ann) << js.output();
    EXPECT_TRUE(ann->Saw("playerConnected Js"));
    ann->service.Rpc(*id, "reply", RpcTarget::All, {std::string("from c++"), glm::vec3(1, 2, 3)});
    std::optional<int> status;
    // Asking with Wait(0) inside Until, rather than in one long wait, keeps Ann's client polled
    // while the script finishes.
    ASSERT_TRUE(Until([&] { return (status = js.Wait(0)).has_value(); }, 15)) << js.output();
    EXPECT_EQ(*status, 0) << js.output();
    const std::string out = js.output();
    EXPECT_NE(out.find("welcome actor 2 room " + room + " players Ann,Js"), std::string::npos) << out;
    // A vector reaches the JavaScript side as an object with x, y and z.
    EXPECT_NE(out.find("r reply [\"from c++\",{\"x\":1,\"y\":2,\"z\":3}]"), std::string::npos) << out;
}

// Bad traffic from a server: every bad frame or payload is dropped with a log line, the good ones
// around it still arrive, and the connection stays.
TEST_F(NetRoomServerTest, MalformedFramesFromTheServerAreLoggedAndTheClientStays) {
    const std::string modules = "NODE_PATH=" + (test::SourceDir() / "server" / "node_modules").string();
    test::ChildProcess bad(
        {"node", (test::SourceDir() / "tests" / "platform" / "net" / "bad_room_server.js").string()},
        {modules});
    // The script picks the port and prints it. The bracketed part of the pattern is the number
    // that is read out below.
    auto port = bad.WaitFor(std::regex(R"(listening (\d+))"), 15);
    ASSERT_TRUE(port) << bad.output();
    Client me(std::stoi(*port), "Me");
    clients_.push_back(&me);
    me.service.Connect("1.0");
    // The counts below are checked as soon as this good room shows, so they rely on the script
    // sending its bad lobby traffic ahead of it.
    ASSERT_TRUE(Until([&] { return Listed(me, "Fine") != nullptr; })) << Dump(me);
    // The exact counts mirror what the script sends and have to change together with it.
    EXPECT_EQ(me.log.Count("net: dropped a lobby frame"), 3u) << Dump(me);
    EXPECT_EQ(me.log.Count("net: dropped a lobby message"), 5u) << Dump(me);

    me.service.JoinRoom("Fine");
    // Bob's arrival plays the same part inside the room: once he is seen, the bad traffic before
    // him has been handled.
    ASSERT_TRUE(Until([&] { return me.Saw("playerConnected Bob"); })) << Dump(me);
    EXPECT_EQ(me.log.Count("net: dropped a room message"), 6u) << Dump(me);
    EXPECT_EQ(me.log.Count("net: dropped a room frame"), 1u) << Dump(me);
    EXPECT_TRUE(me.service.inRoom());
    EXPECT_FALSE(me.Saw("disconnected"));
    EXPECT_EQ(me.service.players().size(), 2u);
}

TEST_F(NetRoomServerTest, AGameThatFallsBehindLosesTheOldestStreamUpdatesOnly) {
    auto ann = Make("Ann");
    // A limit of 12 in place of the default 8192 lets a few dozen updates overflow it.
    auto bob = Make("Bob", 12);
    Connect(*ann);
    Connect(*bob);
    const std::string room = Unique("Cellar");
    Create(*ann, room);
    Join(*bob, room);
    auto id = ann->service.Instantiate("Mouse", glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(Until([&] { return bob->Saw("objectCreated Mouse remote"); }));
    bob->journal.clear();
    bob->service.SetDispatchPaused(true);
    // Under the server's burst allowance, so every update reaches Bob's client.
    // In small groups, so that Ann's own bounded queue never drops any on a busy machine.
    for (int i = 0; i < 40; ++i) {
        ann->service.Stream(*id, {std::int32_t{i}});
        // A condition that never holds turns Until into a plain timed poll, here 50 ms after every
        // eighth update.
        if (i % 8 == 7) Until([] { return false; }, 0.05);
    }
    // Sent after the updates, into a queue that is already over its limit, so it shows that calls
    // are kept where stream updates are dropped.
    ann->service.Rpc(*id, "squeak", RpcTarget::Others, {});
    ASSERT_TRUE(Until([&] { return bob->log.Contains("dropping the oldest stream updates"); }, 30))
        << Dump(*bob) << Dump(*ann);
    // The log line appears at the first drop, so this gives the remaining updates and the call
    // time to arrive before the pause ends.
    Until([] { return false; }, 0.3);
    bob->service.SetDispatchPaused(false);
    ASSERT_TRUE(Until([&] { return bob->Saw("rpc 1001 squeak from 1"); })) << Dump(*bob);
    ASSERT_TRUE(Until([&] { return bob->log.Contains("stream updates were dropped"); })) << Dump(*bob);
    // What is left is the newest updates, in order, and the call that may not be lost.
    ASSERT_LE(bob->journal.size(), 12u);
    EXPECT_EQ(bob->journal.back(), "rpc 1001 squeak from 1");
    EXPECT_EQ(bob->journal[bob->journal.size() - 2], "stream 1001 39 from 1");
    // Leaves out the last entry, which is the call. "stream 1001 " is 12 characters long, so
    // substr(12) begins at the value, and "stream 1001 39 from 1" gives 39. Neighbours that differ
    // by one show that nothing was lost from the middle.
    for (std::size_t i = 1; i + 1 < bob->journal.size(); ++i) {
        const int before = std::stoi(bob->journal[i - 1].substr(12));
        const int now = std::stoi(bob->journal[i].substr(12));
        EXPECT_EQ(now, before + 1) << bob->journal[i];
    }
    EXPECT_EQ(bob->log.Count("dropping the oldest stream updates"), 1u);  // once for the burst
}

TEST_F(NetRoomServerTest, ADroppedLobbyConnectionComesBackByItself) {
    auto ann = Make("Ann");
    Connect(*ann);
    ann->service.DropConnection();
    ASSERT_TRUE(Until([&] { return ann->Count("joinedLobby") == 2; })) << Dump(*ann);
    // There is no "disconnected" and no second "connected": the game only sees that it has joined
    // the lobby again.
    EXPECT_EQ(ann->journal, (std::vector<std::string>{"connected", "joinedLobby", "joinedLobby"}));
    EXPECT_EQ(ann->service.detailedState(), DetailedState::InLobby);
    EXPECT_TRUE(ann->log.Contains("the lobby connection dropped"));
    // And it still works: a room made now is a room.
    Create(*ann, Unique("After"));
}

// The server pings every 3 s and drops a client after two unanswered pings: an idle client that
// stays past that has answered them.
TEST_F(NetRoomServerTest, AnIdleClientAnswersTheServersPings) {
    auto ann = Make("Ann");
    Connect(*ann);
    Create(*ann, Unique("Quiet"));
    // This wait is meant to run out. Polling lets the client answer, and a log line about a drop
    // would end the wait early and fail the test.
    EXPECT_FALSE(Until([&] { return ann->log.Contains("dropped"); }, 7.5)) << Dump(*ann);
    EXPECT_TRUE(ann->service.inRoom());
    EXPECT_EQ(ann->journal, (std::vector<std::string>{"connected", "joinedLobby", "joinedRoom"}));
}

// A server that goes away, shut down or killed: the seat cannot be taken back. Either way the room ends, and
// once the lobby cannot be reached either the game is told it is disconnected, in that order.
TEST_F(NetRoomServerTest, AServerThatIsGoneEndsTheRoomThenTheConnection) {
    struct Case {
        const char* what;
        bool kill;
        const char* line;
    };
    const Case cases[] = {
        // Shut down, the server may close the sockets before it says why: either ending will do.
        {"shut down", false, "net: out of the room: "},
        {"killed", true, "net: out of the room: the seat could not be taken back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case ends its server, so it gets one of its own and leaves the shared one running
        // for the other tests.
        RoomServerProcess own;
        ASSERT_TRUE(own.running()) << own.why();
        // Short limits for the seat and the lobby retries let the client give up well inside the
        // 15 seconds allowed below.
        Client ann(ColyseusDef{.server = {"127.0.0.1", static_cast<std::uint16_t>(own.port())},
                               .seatSeconds = 1,
                               .lobbyRetrySeconds = 1},
                   "Ann");
        // Replaces the list instead of adding to it, so only this case's client is polled.
        clients_ = {&ann};
        Connect(ann);
        Create(ann, Unique("Shed"));
        if (c.kill)
            own.Kill();
        else
            own.Stop();
        ASSERT_TRUE(Until([&] { return ann.Saw("disconnected"); }, 15)) << Dump(ann);
        const std::vector<std::string> tail(ann.journal.end() - 2, ann.journal.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"leftRoom", "disconnected"}));
        EXPECT_EQ(ann.service.state(), ClientState::Disconnected);
        // The text for a shutdown is just the common beginning of the line, while a kill has to
        // give the full reason.
        EXPECT_TRUE(ann.log.Contains(c.line)) << Dump(ann);
        // The client is destroyed at the end of this pass, so its pointer must not stay in the
        // list.
        clients_.clear();
    }
}

}  // namespace
}  // namespace vm::net
