// Combat players on the real combat map between engines on one loopback hub: hit points a report
// takes, death at below 0 (not at 0), the victim's Deaths and the dealer's Kills, the dealer
// being the server's sender and never the player a report names, and reports that are no
// damage, come after death or are for a player who left.
#include "multiplayer/combat/CombatParts.h"
#include "multiplayer/combat/PlayerDamage.h"
#include "multiplayer/combat/PlayerNetworkController.h"
#include "multiplayer/net/NetworkRoom.h"

#include "app/driver/GameSetup.h"
#include "bridge/ClientIdeMessage.h"
#include "platform/core/GameObject.h"
#include "shell/language/LanguageManager.h"
#include "tests/multiplayer/net/NetRoomGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vm {
namespace {

using test::NetClient;

TEST(PlayerDamage, LossIsATenthOfTheWholeDamage) {
    struct Case {
        float damage;
        int loss;
    } cases[] = {{25, 2}, {9, 0}, {9.99f, 0}, {10, 1}, {100, 10}, {1000, 100}, {0, 0}, {1e30f, 214748364}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        EXPECT_EQ(PlayerDamage::Loss(c.damage), c.loss);
    }
}

TEST(CombatRound, TeamsOnlyInTeamDeathmatchAndTheSmallerOneFirst) {
    EXPECT_EQ(CombatRound::TeamFor("DM", 3, 0), "");
    EXPECT_EQ(CombatRound::TeamFor("TDM", 0, 0), "Red");
    EXPECT_EQ(CombatRound::TeamFor("TDM", 2, 1), "Blue");
    EXPECT_EQ(CombatRound::TeamFor("TDM", 1, 2), "Red");
}

struct CombatTest : ::testing::Test {
    CombatTest() {
        RegisterGameTypes();
        game.Reserve(4);
    }
    static void Map(Engine& e) {
        e.CreateObject("LanguageManager").AddComponent<LanguageManager>();
        e.CreateObject("ClientIdeMessage").AddComponent<ClientIdeMessage>();
        e.LoadScene("SP2");
    }
    static GameObject* FighterOf(NetClient& c, int actor) {
        if (!c.room()) return nullptr;
        for (NetworkedObject* v : c.room()->Objects())
            if (v->ownerActor == actor && v->prefab == "Combat/Fighter" && !v->gameObject().destroying())
                return &v->gameObject();
        return nullptr;
    }
    static PlayerDamage* Damage(NetClient& c, int actor) {
        GameObject* f = FighterOf(c, actor);
        return f ? f->GetComponent<PlayerDamage>() : nullptr;
    }
    static int Actor(NetClient& c) { return c.service().localPlayer().ref.actorNumber; }
    static int Counter(NetClient& c, const char* key) {
        const auto& p = c.service().localPlayer().properties;
        const auto it = p.find(key);
        return it == p.end() ? -1 : std::get<std::int32_t>(it->second);
    }
    bool AllFighters() {
        return game.Until([&] {
            for (NetClient& c : game.clients)
                for (NetClient& o : game.clients)
                    if (!Damage(c, Actor(o))) return false;
            return true;
        });
    }
    test::NetRoomGame game{VELMORA_SOURCE_DIR "/content"};
};

TEST_F(CombatTest, TheEleventhReportKillsAndTheSendersKillCounts) {
    NetClient& ann = game.Join("Ann", Map);
    NetClient& ben = game.Join("Ben", Map);
    NetClient& cid = game.Join("Cid", Map);
    ASSERT_TRUE(AllFighters());
    const int benActor = Actor(ben);

    // What is no damage changes nothing, with a line.
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), -50.0f, std::numeric_limits<float>::infinity()}) {
        Damage(ann, benActor)->TotalDamage(bad);
        game.Frames(3);
        EXPECT_EQ(Damage(ben, benActor)->currentHp, 100);
    }
    EXPECT_GE(ben.engine->log().Count("is not a damage; ignored"), 3u);

    for (int i = 0; i < 10; ++i) Damage(ann, benActor)->TotalDamage(100);
    ASSERT_TRUE(game.Until([&] { return Damage(ben, benActor)->currentHp == 0; }));
    game.Frames(5);
    EXPECT_FALSE(Damage(ben, benActor)->weKilled) << "exactly 0 is still alive";
    for (NetClient* c : {&ann, &cid}) EXPECT_EQ(Damage(*c, benActor)->currentHp, 0);

    // Cid's report names Ann: the kill is Cid's, who sent it.
    FighterOf(cid, benActor)
        ->GetComponent<NetworkedObject>()
        ->Rpc("DoDamage", net::RpcTarget::All, {100.0f, net::PlayerRef{Actor(ann)}});
    ASSERT_TRUE(game.Until([&] { return Counter(ben, "Deaths") == 1 && Counter(cid, "Kills") == 1; }));
    game.Frames(10);
    EXPECT_EQ(Counter(ann, "Kills"), 0);
    EXPECT_EQ(Counter(ben, "Kills"), 0);
    EXPECT_TRUE(game.Until([&] { return FighterOf(ann, benActor) == nullptr; }))
        << "its owner removes the dead one";

    // A late report for the fighter that is gone is dropped where it arrives.
    ann.service().Rpc(benActor * 1000 + 2, "DoDamage", net::RpcTarget::All, {100.0f});
    game.Frames(3);
    EXPECT_EQ(Counter(ben, "Deaths"), 1);
    EXPECT_EQ(Counter(ann, "Kills"), 0);

    // Ben is back after his body has lain a while, at full hit points.
    EXPECT_TRUE(game.Until([&] { return Damage(ann, benActor) && Damage(ann, benActor)->currentHp == 100; }));
}

TEST_F(CombatTest, AFallOfOnesOwnCountsADeathAndNoKill) {
    NetClient& ann = game.Join("Ann", Map);
    NetClient& ben = game.Join("Ben", Map);
    ASSERT_TRUE(AllFighters());
    Damage(ben, Actor(ben))->ApplyFallDamage(1010);
    ASSERT_TRUE(game.Until([&] { return Counter(ben, "Deaths") == 1; }));
    game.Frames(10);
    EXPECT_EQ(Counter(ben, "Kills"), 0);
    EXPECT_EQ(Counter(ann, "Kills"), 0);
    auto* round = ben.engine->FindObjectOfType<CombatRound>();
    ASSERT_NE(round, nullptr);
    ASSERT_FALSE(round->feed.empty());
    EXPECT_EQ(round->feed.back(), "Ben fell");
}

}  // namespace
}  // namespace vm
