// The menu's pose buttons and stand-alone movers.
#include "gameplay/menu/MenuPoses.h"

#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/DebugLines.h"
#include "tests/gameplay/cat/CatLevel.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <vector>

namespace vm {
namespace {

using test::CatLevel;

// Each test builds its own CatLevel, calls Begin, puts the component under test on a new object
// and steps whole frames before it reads the result. PoseController supplies the state graph that
// the pose test loads into three Animators, which the buttons then drive. The mover tests feed
// keys through the Input of the level's own engine, or only let time pass, and compare velocity,
// speed, position or drawn lines.
nlohmann::json PoseController() {
    nlohmann::json states = nlohmann::json::array();
    for (const char* s : {"Idle", "Run", "Sit", "Walk", "Eat", "Sleep", "Barking", "Play", "Jump"})
        states.push_back({{"name", s}, {"length", 1.0}, {"loop", true}});
    // The extra brace level makes "layers" an array holding one object; without it the layer's
    // pairs would sit directly under "layers" as an object.
    return {{"layers", {{{"name", "Base"}, {"defaultState", "Idle"}, {"states", states}}}}};
}

TEST(ButtonClick, APosePlaysOnEveryLinkedAnimatorAtItsStart) {
    CatLevel level;
    level.Begin();
    GameObject& buttons = level.engine->CreateObject("Poses");
    auto* click = buttons.AddComponent<ButtonClick>();
    std::vector<Animator*> cats;
    for (int i = 0; i < 3; ++i) {  // three cats: the fourth link stays empty
        auto* a = level.engine->CreateObject("MenuCat" + std::to_string(i)).AddComponent<Animator>();
        a->SetController(AnimatorController::FromJson(PoseController(), "Poses", [](const std::string&) {}));
        cats.push_back(a);
    }
    click->anim = cats[0];
    click->anim2 = cats[1];
    // The third cat goes to anim4, so a filled link follows the empty one and stopping at the
    // first empty link would leave this cat unposed.
    click->anim4 = cats[2];
    level.Frames(1);

    struct Case {
        void (ButtonClick::*op)();
        const char* state;
        float start;
    };
    // Sit comes first because the controller starts in Idle: the Idle row then has to leave
    // another state. A start of 3 is three whole loops into the clip, and no frame runs before the
    // check, so the time is still exact.
    const Case cases[] = {{&ButtonClick::Sit, "Sit", 3},     {&ButtonClick::Idle, "Idle", 0},
                          {&ButtonClick::Sleep, "Sleep", 3}, {&ButtonClick::Barking, "Barking", 3},
                          {&ButtonClick::Jump, "Jump", 3},   {&ButtonClick::Run, "Run", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        (click->*c.op)();
        for (Animator* a : cats) {
            EXPECT_EQ(a->GetCurrentStateName(0), c.state);
            EXPECT_NEAR(a->GetCurrentNormalizedTime(0), c.start, 1e-4);
        }
    }
    EXPECT_TRUE(buttons.SendMessage("Eat"));
    EXPECT_EQ(cats[1]->GetCurrentStateName(0), "Eat");
}

TEST(MenuMovers, ThePlayerBodyMovesSidewaysOnlyWhileGoingForward) {
    struct Case {
        KeyCode key;  ///< the vertical key held, or None
        bool sideways;
    };
    for (const Case c :
         {Case{KeyCode::UpArrow, true}, Case{KeyCode::DownArrow, false}, Case{KeyCode::None, false}}) {
        SCOPED_TRACE(static_cast<int>(c.key));
        CatLevel level;
        level.Begin();
        GameObject& body = level.engine->CreateObject("Dog");
        auto* rb = body.AddComponent<Rigidbody>();
        rb->useGravity = false;
        body.AddComponent<Player>();
        Input& input = Input::Of(*level.engine);
        // Right is held in every case, so the vertical key alone decides the outcome.
        input.SetKey(KeyCode::RightArrow, true);
        if (c.key != KeyCode::None) input.SetKey(c.key, true);
        level.Frames(20);
        EXPECT_EQ(rb->velocity.x != 0, c.sideways) << rb->velocity.x;
    }
}

TEST(MenuMovers, TheRunBoostLastsOneFramePerPress) {
    CatLevel level;
    level.Begin();
    GameObject& dummy = level.engine->CreateObject("Dummy");
    dummy.transform().localPosition = {5, 0.5f, 5};
    dummy.AddComponent<CharacterController>();
    auto* control = dummy.AddComponent<PlayerControl>();
    level.Frames(1);
    Input& input = Input::Of(*level.engine);
    input.SetKey(KeyCode::LeftShift, true);
    level.Frames(1);
    EXPECT_FLOAT_EQ(control->speed, 15);
    // The key is still down but was pressed a frame ago, so the speed falls from 15 back to 10.
    level.Frames(1);
    EXPECT_FLOAT_EQ(control->speed, 10) << "held, not pressed again";
}

TEST(MenuMovers, TheRiserGoesUpThreeUnitsASecond) {
    CatLevel level;
    level.Begin();
    GameObject& up = level.engine->CreateObject("Riser");
    up.AddComponent<movement>();
    level.Run(1);
    // At 60 frames a second one frame is worth 0.05 units, so 0.06 allows for one frame more or
    // less.
    EXPECT_NEAR(up.transform().position().y, 3, 0.06);
}

TEST(MenuMovers, TheGroundRayIsDrawnRedToWhereItHits) {
    CatLevel level;
    level.Begin();
    GameObject& dummy = level.engine->CreateObject("Dummy");
    dummy.transform().localPosition = {5, 0.5f, 5};
    dummy.AddComponent<CharacterController>();
    dummy.AddComponent<PlayerControl>();
    std::vector<DebugLine> drawn;
    level.engine->AddSystem(FramePhase::EndOfFrame, SystemOrder::kHost, "test host", [&drawn](Engine& e) {
        const auto& lines = DebugLines::Of(e).lines();
        // Each frame overwrites the list, so it holds the last frame's lines only: one after three
        // frames, none once the ray misses.
        drawn.assign(lines.begin(), lines.end());
    });
    level.Frames(3);  // down on the floor first
    ASSERT_EQ(drawn.size(), 1u);
    // Taken after the frames, because the body has dropped from its starting height by then; the
    // ray starts two units ahead of it.
    const glm::vec3 origin = dummy.transform().position() + dummy.transform().forward() * 2.0f;
    EXPECT_NEAR(glm::length(drawn[0].from - origin), 0, 0.05f);
    EXPECT_NEAR(drawn[0].to.x, origin.x, 1e-3);
    EXPECT_NEAR(drawn[0].to.z, origin.z, 1e-3);
    EXPECT_LT(drawn[0].to.y, origin.y);
    EXPECT_EQ(drawn[0].color, glm::vec4(1, 0, 0, 1));

    dummy.transform().localPosition = {500, 0.5f, 500};  // out over nothing: no line
    level.Frames(2);
    EXPECT_TRUE(drawn.empty());
}

}  // namespace
}  // namespace vm
