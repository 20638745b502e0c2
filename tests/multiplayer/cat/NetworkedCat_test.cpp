// The networked cat on the real cat map between engines on one loopback hub: each player's cat
// is on every client, copies follow the owner's pose and wear the owner's wardrobe, the score goes
// into "Kills" only for the owner's own calls, hunger and its feeding break, the reward slots'
// cooldowns, and the chat's kept lines and sender names; bad input is dropped with a line.
#include "multiplayer/cat/prenosinfa.h"
#include "multiplayer/cat/skriptnaMP.h"
#include "multiplayer/net/NetworkRoom.h"
#include "multiplayer/ui/ScoreObject.h"
#include "multiplayer/ui/bl_ChatRoom.h"

#include "app/driver/GameSetup.h"
#include "bridge/ClientIdeMessage.h"
#include "gameplay/cat/CatControl.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/input/Joystick.h"
#include "platform/physics/Collider.h"
#include "shell/language/LanguageManager.h"
#include "tests/multiplayer/net/NetRoomGame.h"

#include <gtest/gtest.h>

#include <string>

namespace vm {
namespace {

using test::NetClient;

struct NetworkedCatTest : ::testing::Test {
    NetworkedCatTest() {
        RegisterGameTypes();
        game.Reserve(4);
    }
    static std::function<void(Engine&)> Map(int hat = 0) {
        return [hat](Engine& e) {
            e.CreateObject("LanguageManager").AddComponent<LanguageManager>();
            e.CreateObject("ClientIdeMessage").AddComponent<ClientIdeMessage>();
            e.store().SetInt("VelmoraCurrentHatNum", hat);
            e.LoadScene("SP");
        };
    }
    static GameObject* CatRootOf(NetClient& c, int actor) {
        if (!c.room()) return nullptr;
        for (NetworkedObject* v : c.room()->Objects())
            if (v->ownerActor == actor && v->prefab == "Cat/NetCat") return &v->gameObject();
        return nullptr;
    }
    static prenosinfa& Food(NetClient& c, int actor) {
        return *CatRootOf(c, actor)->GetComponentInChildren<prenosinfa>(true);
    }
    static int Actor(NetClient& c) { return c.service().localPlayer().ref.actorNumber; }
    static int Kills(NetClient& c) {
        const auto& p = c.service().localPlayer().properties;
        const auto it = p.find("Kills");
        return it == p.end() ? -1 : std::get<std::int32_t>(it->second);
    }
    bool BothCats(NetClient& a, NetClient& b) {
        return game.Until([&] {
            return CatRootOf(a, Actor(b)) && CatRootOf(b, Actor(a)) && CatRootOf(a, Actor(a)) &&
                   CatRootOf(b, Actor(b));
        });
    }
    /// An object of the scene with a trigger collider, as the cat's contacts see it.
    static Collider& Touchable(NetClient& c, const std::string& name, const std::string& tag) {
        GameObject& o = c.engine->CreateObject(name);
        o.tag = tag;
        auto* box = o.AddComponent<BoxCollider>();
        box->isTrigger = true;
        return *box;
    }

    test::NetRoomGame game{VELMORA_SOURCE_DIR "/content"};
};

TEST_F(NetworkedCatTest, CopiesFollowTheOwnersPoseAndWearTheOwnersChoices) {
    NetClient& ann = game.Join("Ann", Map(2));
    NetClient& ben = game.Join("Ben", Map(0));
    ASSERT_TRUE(BothCats(ann, ben));
    GameObject& mine = *CatRootOf(ann, Actor(ann));
    mine.transform().SetPosition({5, 0.05f, 5});
    GameObject& copy = *CatRootOf(ben, Actor(ann));
    EXPECT_TRUE(game.Until(
        [&] { return glm::distance(copy.transform().position(), glm::vec3(5, 0.05f, 5)) < 0.1f; }));
    EXPECT_EQ(copy.name, "Ann") << "a copy is named after its owner";
    const auto& look = *copy.GetComponent<skriptnaMP>();
    EXPECT_EQ(look.hat, 2);
    EXPECT_EQ(ann.engine->store().GetInt("cepice"), 2) << "the wardrobe's hat is the cat's key";
    CatControl& copyCat = *copy.GetComponentInChildren<CatControl>(true);
    EXPECT_FALSE(copyCat.enabled()) << "a copy follows the streams; its controller stays off";
    EXPECT_EQ(copyCat.gameObject().tag, "Remote");
    for (std::size_t i = 0; i < copyCat.hats.size(); ++i)
        EXPECT_EQ(copyCat.hats[i]->activeSelf(), i == 2) << "hat " << i;

    // A hat index past the list shows the first, and says so once however many updates carry it.
    mine.GetComponent<skriptnaMP>()->hat = 99;
    game.Frames(60);
    EXPECT_EQ(ben.engine->log().Count("99"), 1u);
    EXPECT_TRUE(copyCat.hats[0]->activeSelf());
}

TEST_F(NetworkedCatTest, TheJoystickDrivesTheLocalCatWhoeverCameFirst) {
    // Ann opens the map only after Ben's cat is in the room: the copy is built before her cat.
    NetClient& ann = game.Join("Ann");
    NetClient& ben = game.Join("Ben", Map());
    game.Frames(5);
    Map()(*ann.engine);
    // The stick is taken the moment her cat is built, before it has started.
    ASSERT_TRUE(game.Until([&] { return CatRootOf(ann, Actor(ann)) != nullptr; }));
    GameObject* bar = ann.engine->FindWithTag("MoveBar");
    ASSERT_NE(bar, nullptr);
    bar->GetComponent<Joystick>()->Hold({0, 1});
    ASSERT_TRUE(BothCats(ann, ben));
    game.Frames(30);
    CatControl& mine = *CatRootOf(ann, Actor(ann))->GetComponentInChildren<CatControl>(true);
    EXPECT_TRUE(mine.movement);
    CatControl& copy = *CatRootOf(ben, Actor(ann))->GetComponentInChildren<CatControl>(true);
    EXPECT_TRUE(game.Until([&] { return copy.gameObject().GetComponent<Animator>()->GetBool("pohyb"); }));
}

TEST_F(NetworkedCatTest, ScoreGoesToTheOwnerOnlyForItsOwnCalls) {
    NetClient& ann = game.Join("Ann", Map());
    NetClient& ben = game.Join("Ben", Map());
    ASSERT_TRUE(BothCats(ann, ben));
    prenosinfa& annsCat = Food(ann, Actor(ann));
    annsCat.prenos(20);
    ASSERT_TRUE(game.Until([&] { return Kills(ann) == 20; }));

    // Ben's client calls for its copy of Ann's cat, or forges the player argument: nothing.
    NetworkedObject& copy = *CatRootOf(ben, Actor(ann))->GetComponent<NetworkedObject>();
    Food(ben, Actor(ann)).prenos(50);
    copy.Rpc("doSkore", net::RpcTarget::All, {std::int32_t{100}, net::PlayerRef{Actor(ann)}});
    game.Frames(10);
    EXPECT_EQ(Kills(ann), 20);
    EXPECT_EQ(Kills(ben), 0);

    // Starving, points are taken off, never below 0.
    annsCat.konec = true;
    annsCat.prenos(15);
    ASSERT_TRUE(game.Until([&] { return Kills(ann) == 5; }));
    annsCat.prenos(400);
    EXPECT_TRUE(game.Until([&] { return Kills(ann) == 0; }));
}

TEST_F(NetworkedCatTest, FoodRewardSlotsAndTheFeedingBreak) {
    NetClient& ann = game.Join("Ann", Map());
    ASSERT_TRUE(game.Until([&] { return CatRootOf(ann, Actor(ann)) != nullptr; }));
    prenosinfa& cat = Food(ann, Actor(ann));
    game.Frames(2);

    cat.jidlo = 280;
    cat.OnTriggerEnter(Touchable(ann, "Bowl", "multiItem"));
    EXPECT_EQ(cat.jidlo, 300) << "the meter stops at 300";

    // A squeaky toy pays once per 10 s; a gnome every time.
    Collider& toy = Touchable(ann, "Pisk1", "Untagged");
    cat.OnTriggerEnter(toy);
    ASSERT_TRUE(game.Until([&] { return Kills(ann) > 0; }));
    const int once = Kills(ann);
    EXPECT_GE(once, 10);
    EXPECT_LE(once, 34);
    cat.OnTriggerEnter(toy);
    game.Frames(10);
    EXPECT_EQ(Kills(ann), once) << "on its cooldown";
    game.Frames(60 * 10);
    cat.OnTriggerEnter(toy);
    EXPECT_TRUE(game.Until([&] { return Kills(ann) > once; })) << "after the cooldown";
    const int twice = Kills(ann);
    Collider& gnome = Touchable(ann, "Gnome", "gnome");
    cat.OnTriggerEnter(gnome);
    ASSERT_TRUE(game.Until([&] { return Kills(ann) > twice; }));
    const int thrice = Kills(ann);
    cat.OnTriggerEnter(gnome);
    EXPECT_TRUE(game.Until([&] { return Kills(ann) > thrice; }));

    // The meter runs out: 400 taken off (not below 0), then ten one-second steps of countdown.
    cat.jidlo = 1;
    std::vector<std::string> countdown;
    for (int f = 0; f < 60 * 14; ++f) {
        game.Frames(1);
        if (countdown.empty() || countdown.back() != cat.countdownText())
            if (!cat.countdownText().empty()) countdown.push_back(cat.countdownText());
    }
    EXPECT_EQ(Kills(ann), 0);
    const std::vector<std::string> want = {"Wait:: 0:10", "Wait:: 0:9", "Wait:: 0:8", "Wait:: 0:7",
                                           "Wait:: 0:6",  "Wait:: 0:5", "Wait:: 0:4", "Wait:: 0:3",
                                           "Wait:: 0:2",  "Wait:: 0:1"};
    EXPECT_EQ(countdown, want);
    EXPECT_FALSE(cat.zere);
    EXPECT_FALSE(cat.konec);
    EXPECT_NEAR(cat.jidlo, 178, 2) << "the break ends at 180 and the ticks resume";
}

TEST_F(NetworkedCatTest, AHardHitOnAScoreObjectPaysAndExactly3Point5DoesNot) {
    NetClient& ann = game.Join("Ann", Map());
    ASSERT_TRUE(game.Until([&] { return CatRootOf(ann, Actor(ann)) != nullptr; }));
    game.Frames(2);
    GameObject* target = ann.engine->Find("Target1");
    ASSERT_NE(target, nullptr);
    auto& score = *target->GetComponent<ScoreObject>();
    GameObject& ball = ann.engine->CreateObject("Ball");
    ball.tag = "Ball";
    Collision soft;
    soft.gameObject = &ball;
    soft.relativeVelocity = {3.5f, 0, 0};
    score.OnCollisionEnter(soft);
    game.Frames(5);
    EXPECT_EQ(Kills(ann), 0);
    EXPECT_EQ(ball.tag, "Ball");
    Collision hard = soft;
    hard.relativeVelocity = {0, 3.6f, 0};
    score.OnCollisionEnter(hard);
    ASSERT_TRUE(game.Until([&] { return Kills(ann) > 0; }));
    EXPECT_EQ(ball.tag, "Untagged") << "what hit it is untagged";
    const int once = Kills(ann);
    score.OnCollisionEnter(hard);
    EXPECT_TRUE(game.Until([&] { return Kills(ann) > once; })) << "every hard hit pays again";
}

TEST_F(NetworkedCatTest, ChatKeepsSevenLinesAndNamesItsSenders) {
    NetClient& ann = game.Join("Ann", Map());
    NetClient& ben = game.Join("Ben", Map());
    ASSERT_TRUE(BothCats(ann, ben));
    auto& chat = *ben.engine->FindObjectOfType<bl_ChatRoom>();
    auto& annsChat = *ann.engine->FindObjectOfType<bl_ChatRoom>();
    for (int i = 1; i <= 8; ++i) annsChat.Send("line " + std::to_string(i));
    ASSERT_TRUE(
        game.Until([&] { return !chat.messages.empty() && chat.messages.back() == "[Ann]: line 8"; }));
    ASSERT_EQ(chat.messages.size(), 7u);
    EXPECT_EQ(chat.messages.front(), "[Ann]: line 2") << "the eighth drops the first";

    // Typed or pasted, a long line goes cut; one from a peer that does not cut is cut here.
    annsChat.Send(std::string(100000, 'y'));
    ASSERT_TRUE(game.Until(
        [&] { return chat.messages.back() == "[Ann]: " + std::string(bl_ChatRoom::kMaxLineChars, 'y'); }));
    EXPECT_TRUE(ann.engine->log().Contains("sent cut"));
    struct Case {
        const char* what;
        std::string line;
        std::string shown;
        bool logged;
    } cases[] = {
        {"a long line is cut", std::string(1000, 'x'),
         "[Ann]: " + std::string(bl_ChatRoom::kMaxLineChars, 'x'), true},
        {"UTF-8 is kept", "\xe4\xbd\xa0\xe5\xa5\xbd", "[Ann]: \xe4\xbd\xa0\xe5\xa5\xbd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = ben.engine->log().Count("bl_ChatRoom: a line from Ann");
        ann.room()->SceneRpc(bl_ChatRoom::ChatRPC, net::RpcTarget::All, {c.line});
        ASSERT_TRUE(game.Until(
            [&] { return chat.messages.back() != "[Ann]: line 8" && chat.messages.back() == c.shown; }));
        EXPECT_EQ(ben.engine->log().Count("bl_ChatRoom: a line from Ann"), before + (c.logged ? 1 : 0));
    }

    // The room refuses text that is not UTF-8 on the way; a line that gets here anyway (and a
    // call with no sender at all) is still shown, the broken bytes as "?".
    chat.Chat(
        "a\xff\xfe"
        "b");
    EXPECT_EQ(chat.messages.back(), "[anonymous]: a??b");
    EXPECT_TRUE(ben.engine->log().Contains("not valid UTF-8"));

    // A player without a name is shown by its actor number.
    ann.service().SetLocalPlayerName("");
    game.Frames(5);
    annsChat.Send("who am I");
    const std::string nameless = "[Player " + std::to_string(Actor(ann)) + "]: who am I";
    const std::string named = "[Ann]: who am I";
    ASSERT_TRUE(
        game.Until([&] { return chat.messages.back() == nameless || chat.messages.back() == named; }));
    if (ann.service().localPlayer().name.empty()) {
        EXPECT_EQ(chat.messages.back(), nameless);
    }
}

}  // namespace
}  // namespace vm
