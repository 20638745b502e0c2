// Breakables: the speed that breaks them, the first second in which nothing breaks, what breaking
// counts (vases once, food once and never for vases or in the shop), the broken version and its
// shards, the silent break at the cat's touch, and multiplayer rewards through the networked cat.
#include "gameplay/props/Destructible.h"

#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/nav/Pickup.h"
#include "platform/render/MeshRenderer.h"
#include "tests/gameplay/props/PropScene.h"

#include <gtest/gtest.h>

namespace {

using vm::CatControl;
using vm::Engine;
using vm::GameObject;
using vm::Rigidbody;
using vm::test::Knock;
using vm::test::PropWorld;

// The fixture opens a level with a cat, MakeBreakable places a breakable at this spot, and most
// tests then hand it a made-up collision from Knock and read broken(), the cat's counters, the log
// or the audio backend. Only the last test lets the physics world produce the hit. A breakable
// needs just over a second of running time before a knock can break it, so tests wait first.
// broken() changes within the call, while the swap for the broken version is checked after a
// further frame.
constexpr glm::vec3 kVaseAt{2, 0.5f, 3};

/// A vase standing in the open, with its own dynamic body, a collider and a look.
vm::Destructible& MakeBreakable(Engine& engine, const std::string& name = "Vase") {
    GameObject& o = engine.CreateObject(name);
    o.transform().localPosition = kVaseAt;
    // A turn other than zero, so a test can tell that the broken version takes over the rotation
    // as well as the position.
    o.transform().SetEulerAngles(glm::vec3(0, 90, 0));
    o.AddComponent<vm::BoxCollider>()->size = glm::vec3(0.4f);
    // Nothing holds the vase up, so with gravity it would fall during the waiting time and leave
    // kVaseAt.
    o.AddComponent<Rigidbody>()->useGravity = false;
    o.AddComponent<vm::MeshRenderer>();
    auto* d = o.AddComponent<vm::Destructible>();
    d->fracturedVersion = vm::test::kBrokenPath;
    return *d;
}

GameObject& Bystander(Engine& engine, const std::string& tag = "Untagged") {
    GameObject& o = engine.CreateObject("Thing");
    o.tag = tag;
    return o;
}

// Named after the component it tests; the component itself is vm::Destructible.
class Destructible : public ::testing::Test {
protected:
    Destructible() { Open(); }
    /// A fresh level with a cat in it.
    void Open(const char* scene = "Level4", bool single = true) {
        // Opening again replaces the whole world, so the old cat and any engine reference taken
        // earlier are dead. Tests that need another scene or mode therefore call Open before they
        // take references.
        world = std::make_unique<PropWorld>(scene, single);
        cat = &world->MakeCat();
    }
    /// Lets the one-second link happen.
    void Settle() { engine().RunFor(1.1f); }
    // The first star opens the unique_ptr, the second asks PropWorld for its engine.
    Engine& engine() { return **world; }

    std::unique_ptr<PropWorld> world;
    CatControl* cat = nullptr;
};

TEST_F(Destructible, BreaksOnlyAboveTheBreakingSpeed) {
    struct Case {
        glm::vec3 relativeVelocity;
        bool breaks;
    };
    // The limit is on the length of the vector and is strict: (1.8, 2.4, 0) gives the root of 3.24
    // + 5.76, exactly 3, and holds, while (0, 2.5, 2.5) gives about 3.54 and breaks although no
    // single component passes 3.
    const Case cases[] = {
        {{3, 0, 0}, false},    {{0, -3, 0}, false},     {{1.8f, 2.4f, 0}, false},  // length exactly 3
        {{3.01f, 0, 0}, true}, {{0, 2.5f, 2.5f}, true}, {{0.5f, 0, 0}, false},
    };
    Settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.relativeVelocity.x << "," << c.relativeVelocity.y << "," << c.relativeVelocity.z);
        vm::Destructible& vase = MakeBreakable(engine());
        // Every vase has a first second of its own, so the wait is repeated for each new one.
        engine().RunFor(1.1f);
        vase.OnCollisionEnter(Knock(Bystander(engine()), c.relativeVelocity));
        EXPECT_EQ(vase.broken(), c.breaks);
    }
}

TEST_F(Destructible, NothingBreaksInTheFirstSecondOfSinglePlayer) {
    vm::Destructible& vase = MakeBreakable(engine());
    engine().RunFor(0.9f);
    vase.OnCollisionEnter(Knock(Bystander(engine()), {0, -8, 0}));
    EXPECT_FALSE(vase.broken());
    EXPECT_EQ(cat->food, 0);
    engine().RunFor(0.2f);
    vase.OnCollisionEnter(Knock(Bystander(engine()), {0, -8, 0}));
    EXPECT_TRUE(vase.broken());
    // Vaza is left unset, so the break counts as food; a total of 1 also shows that the early
    // knock added nothing.
    EXPECT_EQ(cat->food, 1);
}

TEST_F(Destructible, VasesCountOnceAsVasesAndFoodOnceUnlessTouchedOrInTheShop) {
    struct Case {
        const char* name;
        const char* scene;
        bool vase;
        bool counted;  // ukol: the cat already counted it as food when it touched it
        int vases;
        int food;
    };
    const Case cases[] = {
        {"a vase", "Level4", true, false, 1, 0},
        {"a vase the cat touched", "Level4", true, true, 1, 0},
        {"a meal", "Level4", false, false, 0, 1},
        {"a meal the cat touched", "Level4", false, true, 0, 0},
        {"goods in the shop", "Level1", false, false, 0, 0},
        {"a vase in the shop", "Level1", true, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new level for each row, so the counters start from zero and the scene name decides
        // whether this is the shop.
        Open(c.scene);
        vm::Destructible& d = MakeBreakable(engine());
        d.Vaza = c.vase;
        d.ukol = c.counted;
        engine().RunFor(1.1f);
        // Two hard knocks in one step: the second finds it broken.
        d.OnCollisionEnter(Knock(Bystander(engine()), {0, 6, 0}));
        d.OnCollisionEnter(Knock(Bystander(engine()), {0, 6, 0}));
        // A third attempt, this time past the collision handler and its speed check; the counts
        // must still show a single break.
        d.Fracture();
        engine().RunFrames(1);
        EXPECT_EQ(cat->vases, c.vases);
        EXPECT_EQ(cat->food, c.food);
        EXPECT_TRUE(engine().log().Contains("分数:")) << "every break writes the score line";
    }
}

TEST_F(Destructible, IsReplacedByItsBrokenVersionWhoseShardsFlyOffFreezeAndVanish) {
    auto& backend = dynamic_cast<vm::NullAudioBackend&>(engine().audio().backend());
    engine().store().SetFloat("GameSoundValue", 1);
    vm::Destructible& vase = MakeBreakable(engine());
    auto clip = std::make_shared<vm::AudioClip>();
    clip->name = "Sounds/Crash";
    clip->frequency = 1000;
    // 500 samples at 1000 a second make a clip of half a second.
    clip->samples.assign(500, 1);
    vase.breakSound = {clip};
    vase.removeShards = 10;
    auto* pickup = vase.gameObject().AddComponent<vm::Pickup>();
    auto* collider = vase.gameObject().GetComponent<vm::BoxCollider>();
    // Unlike a plain pointer, the Ref turns false once its object is destroyed, so it can be
    // tested afterwards.
    const vm::Ref<GameObject> intact(&vase.gameObject());
    Settle();

    vase.OnCollisionEnter(Knock(Bystander(engine()), {4, 0, 0}));
    // Read before the next frame, because that frame destroys the vase and leaves both pointers
    // dangling.
    EXPECT_FALSE(pickup->enabled());
    EXPECT_FALSE(collider->enabled());
    engine().RunFrames(1);
    EXPECT_FALSE(intact) << "the intact object goes at once";

    GameObject* broken = engine().Find("BrokenVase");
    ASSERT_NE(broken, nullptr);
    EXPECT_NEAR(glm::distance(broken->transform().position(), kVaseAt), 0, 1e-4f);
    EXPECT_NEAR(broken->transform().eulerAngles().y, 90, 0.1f);
    ASSERT_EQ(backend.plays().size(), 1u);
    EXPECT_EQ(backend.plays()[0].clip, "Sounds/Crash");
    // The sound needs an object of its own at the same spot, as the vase that caused it no longer
    // exists.
    ASSERT_NE(engine().Find("PropSound"), nullptr);
    EXPECT_NEAR(glm::distance(engine().Find("PropSound")->transform().position(), kVaseAt), 0, 1e-4f);

    engine().RunFor(0.5f);
    for (Rigidbody* shard : broken->GetComponentsInChildren<Rigidbody>()) {
        SCOPED_TRACE(shard->name());
        // The knock came with +4 along x, so the shards must move towards negative x.
        EXPECT_LT(shard->velocity.x, -1) << "pushed back against the knock";
    }
    // About 3.1 s after the break the shards have lost bodies and colliders, so nothing can move
    // them any more.
    engine().RunFor(2.6f);
    EXPECT_TRUE(broken->GetComponentsInChildren<Rigidbody>().empty());
    EXPECT_TRUE(broken->GetComponentsInChildren<vm::Collider>().empty());
    const glm::vec3 restingAt = broken->transform().Find("ShardA")->position();
    engine().RunFor(1);
    EXPECT_EQ(broken->transform().Find("ShardA")->position(), restingAt) << "frozen shards lie still";

    const vm::Ref<GameObject> pieces(broken);
    // Adds up to about 9.6 s since the break, just short of removeShards at 10; the next second
    // passes it.
    engine().RunFor(5.5f);
    EXPECT_TRUE(pieces);
    engine().RunFor(1);
    EXPECT_FALSE(pieces) << "the broken version goes removeShards seconds after the break";
}

TEST_F(Destructible, TheCatsTouchBreaksOrnamentsSilentlyWithoutCountingAndNothingElse) {
    auto& backend = dynamic_cast<vm::NullAudioBackend&>(engine().audio().backend());
    vm::Destructible& plain = MakeBreakable(engine(), "Plain");
    vm::Destructible& dwarf = MakeBreakable(engine(), "Dwarf");
    dwarf.trpaslik = true;
    // Marked as a vase as well, so a vase count that stays at zero shows the silent break skips
    // the counting.
    dwarf.Vaza = true;
    auto clip = std::make_shared<vm::AudioClip>();
    clip->name = "Sounds/Crash";
    // It has a sound to play, so the silence checked below is not merely due to a missing clip.
    dwarf.breakSound = {clip};
    Settle();
    const std::size_t scoreLines = engine().log().Count("分数:");

    // 0.5 is far below the breaking speed of 3, so only the touch itself can explain a break.
    plain.OnCollisionEnter(Knock(cat->gameObject(), {0.5f, 0, 0}));
    dwarf.OnCollisionEnter(Knock(cat->gameObject(), {0.5f, 0, 0}));
    EXPECT_FALSE(plain.broken());
    EXPECT_TRUE(dwarf.broken());
    engine().RunFrames(1);
    EXPECT_NE(engine().Find("BrokenVase"), nullptr);
    EXPECT_EQ(engine().Find("Dwarf"), nullptr);
    EXPECT_EQ(cat->vases, 0);
    EXPECT_EQ(cat->food, 0);
    EXPECT_TRUE(backend.plays().empty());
    // Exactly one line more: the dwarf's silent break still writes the score, and the plain one
    // writes nothing.
    EXPECT_EQ(engine().log().Count("分数:"), scoreLines + 1);
}

TEST_F(Destructible, BreaksOnlyOnceACatHasTouchedItAndRewardsThroughTheNetworkedCat) {
    Open("Level4", false);
    auto* net = cat->gameObject().AddComponent<vm::test::RecordingNetCat>();
    vm::Destructible& vase = MakeBreakable(engine());
    vase.Vaza = true;
    engine().RunFor(1.1f);

    // Fast enough and past the first second, so the missing cat link is the only thing that holds
    // the vase together.
    vase.OnCollisionEnter(Knock(Bystander(engine()), {0, 7, 0}));
    EXPECT_FALSE(vase.broken()) << "no cat linked in multiplayer until one touches it";

    // One contact does both jobs: it links the cat and, at speed 5, breaks the vase.
    vase.OnCollisionEnter(Knock(cat->gameObject(), {5, 0, 0}));
    EXPECT_TRUE(vase.broken());
    EXPECT_EQ(net->rewards, 1);
    EXPECT_EQ(cat->vases, 0) << "the single-player counters stay out of it";
    EXPECT_TRUE(engine().log().Contains("Fracture"));
}

TEST_F(Destructible, ACatWithoutANetworkedCatBreaksItWithALogLine) {
    Open("Level4", false);
    vm::Destructible& vase = MakeBreakable(engine());
    engine().RunFor(1.1f);
    // Entering the trigger links the cat without breaking anything, so the bystander's knock can
    // break it now. This cat carries no networked component, which leads to the log line.
    vase.OnTriggerEnter(*cat->gameObject().GetComponent<vm::Collider>());
    vase.OnCollisionEnter(Knock(Bystander(engine()), {5, 0, 0}));
    EXPECT_TRUE(vase.broken());
    EXPECT_TRUE(engine().log().Contains("no networked cat"));
}

TEST_F(Destructible, ARunningCatKnocksAVaseOverThroughThePhysicsWorld) {
    vm::Destructible& vase = MakeBreakable(engine());
    vase.Vaza = true;
    Settle();
    GameObject& body = cat->gameObject();
    body.transform().localPosition = kVaseAt + glm::vec3(-1.5f, 0, 0);
    // At most 60 steps, 5 units in all, take the cat from 1.5 before the vase to well past it; the
    // loop ends early once the vase is gone.
    for (int i = 0; i < 60 && engine().Find("Vase"); ++i) {
        body.transform().localPosition.x += 5.0f / 60;  // 5 m/s towards the vase
        // Nothing is delivered by hand here: the contact and its speed have to come out of the
        // physics step.
        engine().RunFrames(1);
    }
    EXPECT_EQ(engine().Find("Vase"), nullptr);
    EXPECT_EQ(cat->vases, 1);
}

}  // namespace
