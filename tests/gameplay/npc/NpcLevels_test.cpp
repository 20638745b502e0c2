// The people of the generated levels on the real content: a television knocked off its stand in a
// house startles the person on the sofa only while it sits idle, through the television's own
// landing (physics, the falling object's message, the reaction).
#include "platform/ai/NpcStateMachine.h"
#include "platform/physics/Rigidbody.h"
#include "tests/shell/scenes/SceneFlowGame.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(NpcLevels, AFallingTelevisionStartlesTheSofaSitterOnlyWhenIdle) {
    struct Case {
        const char* before;  // the sitter's state when the television falls
        bool startled;
    };
    for (const Case& c : {Case{"Idle", true}, Case{"Seek", false}}) {
        SCOPED_TRACE(c.before);
        test::SceneFlowGame game;
        game.engine->store().SetInt("single", 1);
        game.Enter("Level4");
        game.Run(1.5f);  // the television links the cat within its first second
        GameObject* sitter = game.engine->Find("Sitter4");
        GameObject* tv = game.engine->Find("Television_4");
        ASSERT_NE(sitter, nullptr);
        ASSERT_NE(tv, nullptr);
        auto* fsm = sitter->GetComponent<NpcStateMachine>();
        ASSERT_EQ(fsm->currentStateName(), "Idle");
        fsm->ChangeState(c.before);
        tv->GetComponent<Rigidbody>()->AddForce({0, 4, 0},
                                                ForceMode::VelocityChange);  // up, and down it comes
        game.Run(1.2f);
        const std::string now = fsm->currentStateName();
        if (c.startled)
            EXPECT_TRUE(now == "Duck" || now == "Cheer") << now;
        else
            EXPECT_EQ(now, c.before);
        EXPECT_EQ(game.engine->log().Contains("SwichStateAi on Television_4"), c.startled);
    }
}

}  // namespace
}  // namespace vm
