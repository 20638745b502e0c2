// The networked-object layer between engines on one loopback hub: every client builds each
// announced object from its template and removes it with the room, remote calls reach the named
// operation with the server's sender, and the owner's observed values arrive in order, while
// updates of the wrong shape, calls for objects that are gone and templates the map does not
// build are dropped with a log line.
#include "multiplayer/net/NetworkRoom.h"

#include "multiplayer/net/NetStream.h"
#include "multiplayer/net/NetworkedObject.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "tests/multiplayer/net/NetRoomGame.h"
#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vm {
namespace test {

/// Streams a counter, a flag and a name; takes the call "Poke" with an int.
class StreamProbe : public Component, public NetObserved {
    VM_COMPONENT(StreamProbe, Component)
public:
    static void Describe(TypeBuilder<StreamProbe>& t) { t.op("Poke", &StreamProbe::Poke); }
    int counter = 0;
    bool flag = false;
    std::string label;
    std::vector<std::pair<int, int>> pokes;  // (value, sender actor)

    std::vector<NetKind> StreamLayout() const override {
        return {NetKind::Int, NetKind::Bool, NetKind::String};
    }
    void WriteStream(NetStreamWriter& out) override {
        out.Write(static_cast<std::int32_t>(counter));
        out.Write(flag);
        out.Write(label);
    }
    void ReadStream(NetStreamReader& in) override {
        counter = in.ReadInt();
        flag = in.ReadBool();
        label = in.ReadString();
    }
    void Poke(int value) {
        const NetworkedObject* view = NetworkedObject::Of(gameObject());
        pokes.emplace_back(value, view ? view->currentCall().sender.actorNumber : -1);
    }
};

/// A second observed component on a child: its values follow the root's in the stream.
class PoseProbe : public Component, public NetObserved {
    VM_COMPONENT(PoseProbe, Component)
public:
    glm::vec3 at{0.0f};
    std::vector<NetKind> StreamLayout() const override { return {NetKind::Vec3}; }
    void WriteStream(NetStreamWriter& out) override { out.Write(at); }
    void ReadStream(NetStreamReader& in) override { at = in.ReadVec3(); }
};

}  // namespace test

namespace {

using test::NetClient;
using test::PoseProbe;
using test::StreamProbe;

struct NetworkRoomTest : ::testing::Test {
    NetworkRoomTest() {
        RegisterTypes<StreamProbe, PoseProbe, NetworkRoom, NetworkedObject>();
        content.Write("resources/Net/Probe.json",
                      {{"name", "Probe"},
                       {"components", {{{"type", "NetworkedObject"}}, {{"type", "StreamProbe"}}}},
                       {"children", {{{"name", "Hand"}, {"components", {{{"type", "PoseProbe"}}}}}}}});
        content.Write("resources/Net/Other.json", {{"name", "Other"}});
        game.Reserve(4);
    }
    /// A map scene with the room component that builds (and spawns) the probe.
    static void Map(Engine& e) {
        auto* room = e.CreateObject("Room").AddComponent<NetworkRoom>();
        room->playerPrefab = "Net/Probe";
        room->seedCounters = {"Kills", "Deaths"};
    }
    static std::vector<NetworkedObject*> Views(NetClient& c) { return c.room()->Objects(); }
    static NetworkedObject* OwnedBy(NetClient& c, int actor) {
        for (NetworkedObject* v : Views(c))
            if (v->ownerActor == actor) return v;
        return nullptr;
    }
    static int Actor(NetClient& c) { return c.service().localPlayer().ref.actorNumber; }

    test::TempContent content;
    test::NetRoomGame game{content.dir()};
};

TEST_F(NetworkRoomTest, EveryClientBuildsEachPlayersObjectAndKnowsWhichIsItsOwn) {
    NetClient& a = game.Join("Ann", Map);
    NetClient& b = game.Join("Ben", Map);
    ASSERT_TRUE(game.Until([&] { return Views(a).size() == 2 && Views(b).size() == 2; }));
    for (NetClient* c : {&a, &b}) {
        for (NetClient* owner : {&a, &b}) {
            NetworkedObject* v = OwnedBy(*c, Actor(*owner));
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->isLocal, c == owner);
            EXPECT_EQ(v->ownerName(), owner == &a ? "Ann" : "Ben");
        }
        EXPECT_EQ(std::get<std::int32_t>(c->service().localPlayer().properties.at("Kills")), 0);
        EXPECT_EQ(c->engine->store().GetInt("single"), 0) << "the map is not single player";
    }
    EXPECT_FALSE(a.service().dispatchPaused()) << "the map lets the room's traffic run again";
}

TEST_F(NetworkRoomTest, ObservedValuesArriveInOrderAndWrongShapesAreDroppedWhole) {
    NetClient& a = game.Join("Ann", Map);
    NetClient& b = game.Join("Ben", Map);
    ASSERT_TRUE(game.Until([&] { return OwnedBy(b, Actor(a)) != nullptr; }));
    NetworkedObject* mine = OwnedBy(a, Actor(a));
    auto& source = *mine->gameObject().GetComponent<StreamProbe>();
    source.counter = 42;
    source.flag = true;
    source.label = "hello";
    mine->transform().Find("Hand")->gameObject().GetComponent<PoseProbe>()->at = {1, 2, 3};
    NetworkedObject* copy = OwnedBy(b, Actor(a));
    auto& seen = *copy->gameObject().GetComponent<StreamProbe>();
    ASSERT_TRUE(game.Until([&] { return seen.counter == 42; }));
    EXPECT_TRUE(seen.flag);
    EXPECT_EQ(seen.label, "hello");
    EXPECT_EQ(copy->transform().Find("Hand")->gameObject().GetComponent<PoseProbe>()->at, glm::vec3(1, 2, 3));

    // The owner's client sends a broken update straight through its service: the copy keeps the
    // last good values, says so once, and takes the next good update.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        net::NetValues values;
    } cases[] = {
        {"too few", {std::int32_t{7}, true}},
        {"too many", {std::int32_t{7}, true, std::string("x"), glm::vec3(0), std::int32_t{1}}},
        {"wrong type", {std::string("7"), true, std::string("x"), glm::vec3(0)}},
        {"a table", {net::NetTable{}, true, std::string("x"), glm::vec3(0)}},
        {"not finite", {std::int32_t{7}, true, std::string("x"), glm::vec3(nan, 0, 0)}},
    };
    source.counter = 42;  // what the owner keeps streaming between the cases
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = b.engine->log().Count("stream update of");
        a.service().Stream(mine->viewId, c.values);
        game.Frames(2);
        EXPECT_EQ(seen.counter, 42);
        EXPECT_EQ(seen.label, "hello");
        EXPECT_EQ(b.engine->log().Count("stream update of"), before + 1);
        game.Frames(7);  // a good update in between
    }
    source.counter = 43;
    EXPECT_TRUE(game.Until([&] { return seen.counter == 43; }));
}

TEST_F(NetworkRoomTest, RemoteCallsRunTheNamedOperationWithTheServersSender) {
    NetClient& a = game.Join("Ann", Map);
    NetClient& b = game.Join("Ben", Map);
    NetClient& c = game.Join("Cid", Map);
    ASSERT_TRUE(
        game.Until([&] { return Views(a).size() == 3 && Views(b).size() == 3 && Views(c).size() == 3; }));
    // Ben calls on Ann's object, for everybody, and Cid for the others.
    OwnedBy(b, Actor(a))->Rpc("Poke", net::RpcTarget::All, {std::int32_t{5}});
    OwnedBy(c, Actor(a))->Rpc("Poke", net::RpcTarget::Others, {std::int32_t{6}});
    game.Frames(3);
    using Pokes = std::vector<std::pair<int, int>>;
    EXPECT_EQ(OwnedBy(a, Actor(a))->gameObject().GetComponent<StreamProbe>()->pokes,
              (Pokes{{5, Actor(b)}, {6, Actor(c)}}));
    EXPECT_EQ(OwnedBy(b, Actor(a))->gameObject().GetComponent<StreamProbe>()->pokes,
              (Pokes{{5, Actor(b)}, {6, Actor(c)}}));
    EXPECT_EQ(OwnedBy(c, Actor(a))->gameObject().GetComponent<StreamProbe>()->pokes, (Pokes{{5, Actor(b)}}));

    // A name nothing takes is dropped with a line.
    OwnedBy(b, Actor(a))->Rpc("Nobody", net::RpcTarget::All, {});
    game.Frames(3);
    EXPECT_TRUE(a.engine->log().Contains("takes the call Nobody"));
}

TEST_F(NetworkRoomTest, ObjectsGoWithTheRoomAndLateCallsForThemAreDropped) {
    NetClient& a = game.Join("Ann", Map);
    NetClient& b = game.Join("Ben", Map);
    ASSERT_TRUE(game.Until([&] { return Views(a).size() == 2 && Views(b).size() == 2; }));
    const int annsId = OwnedBy(a, Actor(a))->viewId;
    OwnedBy(b, Actor(b))->NetDestroy();
    EXPECT_TRUE(game.Until([&] { return Views(a).size() == 1 && Views(b).size() == 1; }));
    OwnedBy(b, Actor(a))->NetDestroy();  // not Ben's: refused here
    game.Frames(2);
    EXPECT_EQ(Views(a).size(), 1u);
    EXPECT_TRUE(b.engine->log().Contains("only the owner removes"));

    // Ann leaves: her object goes on Ben's side, and a call for it that arrives late is dropped.
    a.service().LeaveRoom();
    EXPECT_TRUE(game.Until([&] { return Views(b).empty(); }));
    b.service().Rpc(annsId, "Poke", net::RpcTarget::All, {std::int32_t{1}});
    game.Frames(3);
    EXPECT_TRUE(a.engine->log().Contains("Left the room"));
}

TEST_F(NetworkRoomTest, TemplatesTheMapDoesNotBuildAreRefused) {
    NetClient& a = game.Join("Ann", Map);
    NetClient& b = game.Join("Ben", Map);
    ASSERT_TRUE(game.Until([&] { return Views(a).size() == 2; }));
    for (const char* prefab : {"Net/Other", "../../etc/passwd", "UI/GamePanel"}) {
        SCOPED_TRACE(prefab);
        ASSERT_TRUE(b.service().Instantiate(prefab, glm::vec3(0), glm::quat(1, 0, 0, 0)).has_value());
        game.Frames(3);
        EXPECT_EQ(Views(a).size(), 2u);
        EXPECT_TRUE(a.engine->log().Contains(std::string("asks for '") + prefab));
    }
}

}  // namespace
}  // namespace vm
