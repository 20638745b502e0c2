// Falling objects: only a hard landing (faster than 2) counts; office monitors count in "Level2"
// only and once; televisions break and startle; each object reacts once; multiplayer rewards
// go to the networked cat; the menu scene never links a cat.
#include "gameplay/props/Spadnutinazem.h"

#include "gameplay/props/rozbitaTV.h"
#include "platform/core/Fields.h"
#include "tests/gameplay/props/PropScene.h"

#include <gtest/gtest.h>

namespace vm::test {

/// Stands in for the people's reaction: counts the "a1" messages its object receives.
class StartleProbe : public Component {
    VM_COMPONENT(StartleProbe, Component)
public:
    // Registers the method under the name "a1", since the sender knows no type here and can reach
    // it by message name only.
    static void Describe(TypeBuilder<StartleProbe>& t) { t.op("a1", &StartleProbe::a1); }
    int startled = 0;
    void a1() { ++startled; }
};

}  // namespace vm::test

namespace {

using vm::CatControl;
using vm::GameObject;
using vm::test::Knock;
using vm::test::PropWorld;

// The reaction pointer goes stale once the component has removed itself and a frame has passed, so
// the tests then ask the object with GetComponent instead.
struct Faller {
    GameObject* object;
    vm::Spadnutinazem* reaction;
};

// Gravity is off so that the object stays where it is and the only landings are the ones a test
// hands in. The tv flag is set before the first frame runs.
Faller MakeFaller(vm::Engine& engine, const std::string& name, bool tv) {
    GameObject& o = engine.CreateObject(name);
    o.AddComponent<vm::BoxCollider>();
    o.AddComponent<vm::Rigidbody>()->useGravity = false;
    auto* s = o.AddComponent<vm::Spadnutinazem>();
    s->tv = tv;
    return {&o, s};
}

TEST(Spadnutinazem, HardLandingsCountMonitorsInTheOfficeOnlyAndOnce) {
    struct Case {
        const char* name;
        const char* scene;
        const char* object;
        float speed;
        int monitors;
        bool reacted;  // the component has gone
    };
    // Speed 2 sits exactly on the limit and must not count, as only faster landings do. Rows three
    // and four show that a hard landing uses up the component even where nothing is counted.
    const Case cases[] = {
        {"a monitor falls in the office", "Level2", "mesh_office_monitor_03", 4, 1, true},
        {"a monitor set down gently", "Level2", "mesh_office_monitor_03", 2, 0, false},
        {"a monitor falls in another level", "Level4", "mesh_office_monitor_03", 4, 0, true},
        {"a keyboard falls in the office", "Level2", "mesh_office_keyboard", 4, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropWorld world(c.scene);
        CatControl& cat = world.MakeCat();
        Faller f = MakeFaller(*world, c.object, false);
        world->RunFor(1.1f);  // linked within a second
        f.reaction->OnCollisionEnter(Knock(world->CreateObject("Floor"), {0, c.speed, 0}));
        // Removal waits for the frame to end, so the component can still be hit in the same frame.
        // A second, harder landing at 9 must not raise the count to 2. The gently set down monitor
        // is left out, because for it this would be a valid first landing.
        if (f.reaction->destroying())
            f.reaction->OnCollisionEnter(Knock(world->CreateObject("Floor"), {0, 9, 0}));
        // Lets the pending removal finish; before this frame GetComponent could still find the
        // component.
        world->RunFrames(1);
        EXPECT_EQ(cat.monitor, c.monitors);
        EXPECT_EQ(f.object->GetComponent<vm::Spadnutinazem>() == nullptr, c.reacted);
    }
}

TEST(Spadnutinazem, AFallenTelevisionBreaksAndStartlesThePeopleOnce) {
    PropWorld world("Level2");
    world.MakeCat();
    Faller f = MakeFaller(*world, "TV", true);
    GameObject& intact = world->CreateObject("Screen", &f.object->transform());
    GameObject& cracked = world->CreateObject("Cracked", &f.object->transform());
    cracked.SetActive(false);
    auto* look = f.object->AddComponent<vm::rozbitaTV>();
    // The order matters: the intact look comes first and the cracked one second, and the fall is
    // expected to swap which of them is active.
    look->Objekty = {&intact, &cracked};
    // Sits on the television itself, because the message goes to the components of the object that
    // fell.
    auto* people = f.object->AddComponent<vm::test::StartleProbe>();
    world->RunFor(1.1f);

    f.reaction->OnCollisionEnter(Knock(world->CreateObject("Floor"), {0, 5, 0}));
    world->RunFrames(1);
    EXPECT_FALSE(intact.activeSelf());
    EXPECT_TRUE(cracked.activeSelf());
    EXPECT_EQ(people->startled, 1);
    EXPECT_EQ(f.object->GetComponent<vm::Spadnutinazem>(), nullptr);
}

TEST(Spadnutinazem, InMultiplayerTheCatThatKnockedItOverIsRewarded) {
    struct Case {
        bool tv;
        int rewards;
        int tvRewards;
    };
    // The flag alone picks the reward: both rows use the same monitor name, yet the second must
    // give the television reward and not the ordinary one.
    for (const Case c : {Case{false, 1, 0}, Case{true, 0, 1}}) {
        SCOPED_TRACE(c.tv ? "television" : "monitor");
        PropWorld world("Level2", false);
        CatControl& cat = world.MakeCat();
        auto* net = cat.gameObject().AddComponent<vm::test::RecordingNetCat>();
        Faller f = MakeFaller(*world, "mesh_office_monitor_01", c.tv);
        world->RunFor(1.1f);
        // Speed 1 is below the limit, so this contact only tells the object which cat pushed it;
        // it pays nothing and must not use up the reaction.
        f.reaction->OnCollisionEnter(Knock(cat.gameObject(), {0, 1, 0}));  // a nudge links the cat
        EXPECT_EQ(net->rewards + net->tvRewards, 0);
        // The floor carries no cat, so the reward can only reach the one remembered from the
        // nudge.
        f.reaction->OnCollisionEnter(Knock(world->CreateObject("Floor"), {0, 4, 0}));
        EXPECT_EQ(net->rewards, c.rewards);
        EXPECT_EQ(net->tvRewards, c.tvRewards);
        // The single-player count stays at 0 although scene, name and speed would all qualify.
        EXPECT_EQ(cat.monitor, 0);
    }
}

TEST(Spadnutinazem, TheMenuSceneNeverLinksACat) {
    // The same steps run in both scenes; the count of 1 in "Level2" shows that the setup works, so
    // the 0 in the menu comes from the scene.
    for (const char* scene : {"MainMenu", "Level2"}) {
        SCOPED_TRACE(scene);
        PropWorld world(scene);
        CatControl& cat = world.MakeCat();
        Faller f = MakeFaller(*world, "mesh_office_monitor_01", false);
        world->RunFor(1.1f);
        f.reaction->OnCollisionEnter(Knock(world->CreateObject("Floor"), {0, 4, 0}));
        EXPECT_EQ(cat.monitor, std::string(scene) == "Level2" ? 1 : 0);
    }
}

// Here the physics world makes the contact instead of a handmade record. The monitor's underside
// starts at 1.2 - 0.2 = 1 above the floor's top at 0, so under earth gravity it lands at about
// 4.4, well over the limit, after roughly half a second.
TEST(Spadnutinazem, AMonitorPushedOffADeskLandsAndCounts) {
    PropWorld world("Level2");
    CatControl& cat = world.MakeCat({0, 0, -30});
    GameObject& floor = world->CreateObject("Floor");
    floor.transform().localPosition = {0, -0.5f, 0};
    floor.AddComponent<vm::BoxCollider>()->size = {20, 1, 20};
    GameObject& monitor = world->CreateObject("mesh_office_monitor_02");
    monitor.transform().localPosition = {0, 1.2f, 0};
    monitor.AddComponent<vm::BoxCollider>()->size = {0.5f, 0.4f, 0.1f};
    monitor.AddComponent<vm::Rigidbody>();
    monitor.AddComponent<vm::Spadnutinazem>();
    world->RunFor(2);
    EXPECT_EQ(cat.monitor, 1);
    EXPECT_EQ(monitor.GetComponent<vm::Spadnutinazem>(), nullptr);
}

}  // namespace
