// How props reach the cat and the components they know by name only: the controller behind the
// "Player" tag, the networked cat beside it, the game mode, and bool fields set by name.
#include "gameplay/props/PropLinks.h"

#include "platform/core/Fields.h"
#include "tests/gameplay/props/PropScene.h"

#include <gtest/gtest.h>

namespace vm::test {

/// A component known to its users by type name only, with fields of several kinds.
class NamedSwitch : public Component {
    VM_COMPONENT(NamedSwitch, Component)
public:
    static void Describe(TypeBuilder<NamedSwitch>& t) {
        t.field("stop", &NamedSwitch::stop)
            .field("count", &NamedSwitch::count)
            .field("label", &NamedSwitch::label);
    }
    bool stop = false;
    int count = 7;
    std::string label = "x";
};

}  // namespace vm::test

namespace {

using vm::test::PropWorld;

TEST(PropLinks, BoolFieldsAreSetByNameAndOtherKindsAreLeftAlone) {
    vm::Engine engine;
    auto* target = engine.CreateObject("Zone").AddComponent<vm::test::NamedSwitch>();
    EXPECT_TRUE(vm::SetBoolField(*target, "stop", true));
    EXPECT_TRUE(target->stop);
    EXPECT_FALSE(vm::SetBoolField(*target, "count", true));
    EXPECT_EQ(target->count, 7);
    EXPECT_FALSE(vm::SetBoolField(*target, "label", true));
    EXPECT_EQ(target->label, "x");
    EXPECT_FALSE(vm::SetBoolField(*target, "missing", true));
}

TEST(PropLinks, ThePlayersControllerIsFoundBehindAnyObjectTaggedPlayer) {
    PropWorld world;
    vm::GameObject& collider = world->CreateObject("Whiskers");
    collider.tag = "Player";  // tagged, but carries no controller
    EXPECT_EQ(vm::FindPlayerCat(*world), nullptr);
    vm::CatControl& cat = world.MakeCat();
    vm::GameObject& tail = world->CreateObject("Tail", &cat.transform());
    tail.tag = "Player";
    EXPECT_EQ(vm::FindPlayerCat(*world), &cat);
    EXPECT_EQ(vm::CatOf(tail), &cat);
    cat.gameObject().SetActive(false);
    EXPECT_EQ(vm::FindPlayerCat(*world), nullptr) << "an inactive cat is not in the level";
}

TEST(PropLinks, TheModeIsSinglePlayerOnlyWhenTheStoredIntIsOne) {
    PropWorld world;
    for (int stored : {1, 0, 2, -1}) {
        world->store().SetInt("single", stored);
        EXPECT_EQ(vm::IsSinglePlayer(*world), stored == 1) << stored;
    }
    world->store().DeleteKey("single");
    EXPECT_FALSE(vm::IsSinglePlayer(*world));
}

}  // namespace
