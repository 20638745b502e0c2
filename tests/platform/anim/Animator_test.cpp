// The animator's state machine driven through the engine's frame: transitions chosen by each kind
// of condition, exit times, Any-state transitions, Play and CrossFade, layers, speed, triggers,
// root motion, and controllers read from content with their faults left out.
#include "platform/anim/Animator.h"

#include "platform/content/Content.h"
#include "platform/content/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace vm {
namespace {

using nlohmann::json;

// Four frames make one second, so a 1 s state advances 0.25 of its length per frame, a 2 s state
// 0.125 and a 4 s state 0.0625. The exact EXPECT_EQ checks on times rely on such sums having no
// rounding error.
constexpr float kFrame = 0.25f;  // exact in binary, so normalised times compare exactly

// Unless told otherwise the state is a one-shot of one second: it runs to its end and rests there.
json State(const std::string& name, float length = 1, bool loop = false) {
    return {{"name", name}, {"length", length}, {"loop", loop}};
}

// The threshold is written for If and IfNot as well, where the mode alone decides. It is a float
// even when an Int parameter is tested, so mode 2 is compared with 2.0.
json Cond(const std::string& param, const std::string& mode, float threshold = 0) {
    return {{"param", param}, {"mode", mode}, {"threshold", threshold}};
}

// Writes neither an exit time nor a duration, so what it builds is decided by its conditions alone
// and switches state without a fade. Tests that need those fields spell the transition out as
// JSON.
json Go(const std::string& from, const std::string& to, json conditions) {
    return {{"from", from}, {"to", to}, {"conditions", std::move(conditions)}};
}

/// An object with an Animator running `controller`; frames of kFrame seconds.
struct AnimatorScene {
    Engine engine;
    // Points at a component made by the engine above, so it must not be used once the scene is
    // gone.
    Animator* animator = nullptr;
    std::vector<std::string> warnings;

    // The controller goes straight into the component, without content files. Warnings are
    // collected rather than asserted here, because one test feeds in a faulty controller on
    // purpose and reads them. The callback writes to a member, which is ready by then as members
    // are built before this body runs.
    explicit AnimatorScene(const json& controller) {
        animator = engine.CreateObject("Cat").AddComponent<Animator>();
        animator->SetController(AnimatorController::FromJson(
            controller, "test", [this](const std::string& w) { warnings.push_back(w); }));
    }
    // Parameters set and states played between two calls take effect in the first frame of the
    // second call.
    void Frames(int n = 1) { engine.RunFrames(n, kFrame); }
    // Within this struct the name hides the free State() that builds JSON; the tests themselves
    // still reach the free one.
    std::string State(int layer = 0) const { return animator->GetCurrentStateName(layer); }
    // Counted in lengths of the state, not in seconds. A looping state goes on past 1: 3.125 means
    // three full cycles and an eighth.
    float Time(int layer = 0) const { return animator->GetCurrentNormalizedTime(layer); }
};

/// Idle leads to one state per kind of condition, in this order.
json ConditionController() {
    // The order is part of the test. Sprint stands before Run because its conditions include
    // Run's, and Two before Other because mode 2 is also not 0. The defaults keep Idle in place at
    // the start: calm is true, so Upset does not fire, and tired is 1, so Sleep does not. The
    // target states have no way out, so the state reached is still there when the test looks.
    return {{"parameters",
             {{{"name", "run"}, {"type", "Bool"}},
              {{"name", "calm"}, {"type", "Bool"}, {"default", true}},
              {{"name", "speed"}, {"type", "Float"}},
              {{"name", "tired"}, {"type", "Float"}, {"default", 1.0}},
              {{"name", "mode"}, {"type", "Int"}},
              {{"name", "jump"}, {"type", "Trigger"}}}},
            {"layers",
             {{{"name", "Base"},
               {"defaultState", "Idle"},
               {"states",
                {State("Idle", 1, true), State("Sprint"), State("Run"), State("Upset"), State("Walk"),
                 State("Sleep"), State("Two"), State("Other"), State("Jump")}},
               {"transitions",
                {Go("Idle", "Sprint", {Cond("run", "If"), Cond("speed", "Greater", 0.9f)}),
                 Go("Idle", "Run", {Cond("run", "If")}), Go("Idle", "Upset", {Cond("calm", "IfNot")}),
                 Go("Idle", "Walk", {Cond("speed", "Greater", 0.5f)}),
                 Go("Idle", "Sleep", {Cond("tired", "Less", 0.2f)}),
                 Go("Idle", "Two", {Cond("mode", "Equals", 2)}),
                 Go("Idle", "Other", {Cond("mode", "NotEqual", 0)}),
                 Go("Idle", "Jump", {Cond("jump", "If")})}}}}}};
}

TEST(Animator, ConditionsPickTheFirstTransitionWhoseConditionsAllHold) {
    struct Case {
        const char* what;
        // Applied between two frames, to an animator that is already in Idle.
        std::function<void(Animator&)> set;
        const char* expected;
    };
    // The first row proves that the defaults satisfy no transition. The strict row sits exactly on
    // Walk's threshold: 0.5 is not greater than 0.5. Mode 3 fails Equals 2 and so falls through to
    // the NotEqual 0 transition behind it.
    const Case cases[] = {
        {"nothing set", [](Animator&) {}, "Idle"},
        {"bool If", [](Animator& a) { a.SetBool("run", true); }, "Run"},
        {"bool IfNot", [](Animator& a) { a.SetBool("calm", false); }, "Upset"},
        {"float Greater", [](Animator& a) { a.SetFloat("speed", 0.6f); }, "Walk"},
        {"float Greater is strict", [](Animator& a) { a.SetFloat("speed", 0.5f); }, "Idle"},
        {"float Less", [](Animator& a) { a.SetFloat("tired", 0.1f); }, "Sleep"},
        {"int Equals", [](Animator& a) { a.SetInteger("mode", 2); }, "Two"},
        {"int NotEqual", [](Animator& a) { a.SetInteger("mode", 3); }, "Other"},
        {"trigger", [](Animator& a) { a.SetTrigger("jump"); }, "Jump"},
        {"all conditions of the first transition",
         [](Animator& a) {
             // With speed 1 the transitions to Sprint, Run and Walk would hold together; Sprint is
             // listed first.
             a.SetBool("run", true);
             a.SetFloat("speed", 1);
         },
         "Sprint"},
        {"earlier transition wins",
         [](Animator& a) {
             // Walk's parameter is set before Upset's, yet Upset is expected: the order in the
             // controller counts, not the order of the calls.
             a.SetFloat("speed", 0.6f);
             a.SetBool("calm", false);
         },
         "Upset"},
        {"a wrongly typed set is ignored", [](Animator& a) { a.SetFloat("run", 1); }, "Idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimatorScene s(ConditionController());
        // A fault in the controller would drop a transition and make a row fail for the wrong
        // reason. The message is evaluated only on failure, so front() is not called on an empty
        // vector.
        ASSERT_TRUE(s.warnings.empty()) << s.warnings.front();
        // One frame on the defaults first, so that a transition firing without any change would
        // show up in the first row.
        s.Frames();
        c.set(*s.animator);
        // One frame is enough, as a transition without a duration completes in the frame in which
        // it is taken.
        s.Frames();
        EXPECT_EQ(s.State(), c.expected);
    }
}

TEST(Animator, ExitTimeWaitsForTheSourceStateToReachIt) {
    // Attack leaves on its exit time alone. Walk needs its exit time and the condition together,
    // so neither may be enough by itself.
    AnimatorScene s(json{
        {"parameters", {{{"name", "stop"}, {"type", "Bool"}}}},
        {"layers",
         {{{"defaultState", "Idle"},
           {"states", {State("Idle", 1, true), State("Attack", 1), State("Walk", 1, true), State("Halt")}},
           {"transitions",
            {{{"from", "Attack"}, {"to", "Idle"}, {"hasExitTime", true}, {"exitTime", 1}},
             {{"from", "Walk"},
              {"to", "Halt"},
              {"hasExitTime", true},
              {"exitTime", 0.5},
              {"conditions", {Cond("stop", "If")}}}}}}}}});
    s.animator->Play("Attack");
    s.Frames();  // the frame it is played in holds its start
    EXPECT_EQ(s.Time(), 0);
    // The time goes 0.25, 0.5, 0.75, still short of the exit time of 1; the next frame reaches 1
    // and the transition fires there.
    s.Frames(3);
    EXPECT_EQ(s.State(), "Attack");
    EXPECT_EQ(s.Time(), 0.75f);
    s.Frames();
    EXPECT_EQ(s.State(), "Idle");

    // A condition that holds early still waits for the exit time of the looping state.
    s.animator->Play("Walk");
    // The condition holds from the first frame on, so only the exit time can delay Halt. The
    // frames show 0 and 0.25, and the third reaches 0.5.
    s.animator->SetBool("stop", true);
    s.Frames(2);
    EXPECT_EQ(s.State(), "Walk");
    s.Frames();
    EXPECT_EQ(s.State(), "Halt");

    // The stop parameter is still set, since a Bool is not used up as a trigger is. If the exit
    // time were compared with the total time, 1 would already be past 0.5 and Halt would come at
    // once; instead the frames show 1 and 1.25, then leave at 1.5.
    s.animator->Play("Walk", 0, 1);  // a later cycle: its exit time comes again at 1.5
    s.Frames(2);
    EXPECT_EQ(s.State(), "Walk");
    s.Frames();
    EXPECT_EQ(s.State(), "Halt");
}

TEST(Animator, AnyStateTransitionsComeFirstAndDoNotRestartTheirOwnState) {
    AnimatorScene s(
        json{{"parameters", {{{"name", "hit"}, {"type", "Trigger"}}, {{"name", "go"}, {"type", "Bool"}}}},
             {"layers",
              {{{"defaultState", "Idle"},
                {"states", {State("Idle", 1, true), State("Walk", 1, true), State("Hit", 4)}},
                {"transitions",
                 {Go("Idle", "Walk", {Cond("go", "If")}),
                  Go("Any", "Hit", {Cond("hit", "If")}),
                  {{"from", "Hit"}, {"to", "Idle"}, {"hasExitTime", true}, {"exitTime", 1}}}}}}}});
    // Now the transitions to Walk and to Hit both hold. The one from Any is listed second in the
    // controller, so list order alone would pick Walk.
    s.animator->SetBool("go", true);
    s.animator->SetTrigger("hit");
    s.Frames();
    EXPECT_EQ(s.State(), "Hit") << "the Any-state transition is tried before Idle's own";

    // Hit lasts 4 s, so it is far from its exit time here. Its time must be above 0 before the
    // second trigger, or a restart could not be told from normal progress.
    s.Frames(2);
    const float before = s.Time();
    s.animator->SetTrigger("hit");
    s.Frames();
    EXPECT_EQ(s.State(), "Hit");
    EXPECT_GT(s.Time(), before) << "Hit was restarted by its own Any-state transition";

    // The second trigger fired nothing and is therefore still set. Left so, it would lead back to
    // Hit as soon as that state had been left.
    s.animator->ResetTrigger("hit");
    // Sixteen frames are the full 4 s of Hit, and some of it has already run, so there are frames
    // left to go through Idle on to Walk.
    s.Frames(16);
    EXPECT_EQ(s.State(), "Walk") << "from Idle on, with go still set";
}

TEST(Animator, TriggersAreConsumedByTheTransitionThatFires) {
    AnimatorScene s(
        json{{"parameters", {{{"name", "jump"}, {"type", "Trigger"}}}},
             {"layers",
              {{{"defaultState", "Idle"},
                {"states", {State("Idle", 1, true), State("Jump", 0.5f), State("Fall", 0.5f)}},
                {"transitions",
                 {Go("Idle", "Jump", {Cond("jump", "If")}),
                  {{"from", "Jump"}, {"to", "Idle"}, {"hasExitTime", true}, {"exitTime", 1}},
                  {{"from", "Fall"}, {"to", "Idle"}, {"hasExitTime", true}, {"exitTime", 1}}}}}}}});
    // The trigger is set once and not reset by hand, so the later checks show that the transition
    // itself cleared it.
    s.animator->SetTrigger("jump");
    s.Frames();
    EXPECT_EQ(s.State(), "Jump");
    // Jump lasts 0.5 s and so gains 0.5 per frame; three frames are enough to reach its exit time
    // and return to Idle.
    s.Frames(3);
    EXPECT_EQ(s.State(), "Idle");
    // A trigger still set would leave Idle in the first of these frames.
    for (int i = 0; i < 4; ++i) {
        s.Frames();
        EXPECT_EQ(s.State(), "Idle") << "the trigger fired a second jump";
    }

    // A trigger no transition of the current state tests waits until one does.
    s.animator->Play("Fall");
    s.animator->SetTrigger("jump");
    // Fall shows 0, then 0.5, then reaches 1 and goes to Idle. Idle's own transition is not
    // followed in that same frame, although the trigger is set: a layer takes one transition per
    // frame, so Jump comes with the next.
    s.Frames(3);
    EXPECT_EQ(s.State(), "Idle");
    s.Frames();
    EXPECT_EQ(s.State(), "Jump");
}

TEST(Animator, PlayStartsAtTheNormalisedTimeGiven) {
    AnimatorScene s(
        json{{"layers",
              {{{"defaultState", "Idle"}, {"states", {State("Idle", 1, true), State("Run", 2, true)}}}}}});
    // The third argument is a normalised time and is not wrapped into one cycle: 3 stays 3 for a
    // looping state.
    s.animator->Play("Run", 0, 3);
    s.Frames();
    EXPECT_EQ(s.State(), "Run");
    EXPECT_EQ(s.Time(), 3);
    // 0.25 s of a 2 s state is 0.125 of its length.
    s.Frames();
    EXPECT_EQ(s.Time(), 3.125f);

    s.Frames(4);
    // Without a time argument the state starts at 0, and as with other played states its first
    // frame holds that start.
    s.animator->Play("Idle");
    s.Frames();
    EXPECT_EQ(s.Time(), 0) << "Play restarts a state from the time given";
}

TEST(Animator, LayersRunIndependently) {
    AnimatorScene s(
        json{{"parameters", {{{"name", "wave"}, {"type", "Bool"}}}},
             {"layers",
              {{{"name", "Body"},
                {"defaultState", "Idle"},
                {"states", {State("Idle", 1, true), State("Run", 1, true)}}},
               {{"name", "Paw"},
                {"defaultState", "Rest"},
                {"states", {State("Rest", 1, true), State("Wave", 1, true), State("Lick", 1, true)}},
                {"transitions", {Go("Rest", "Wave", {Cond("wave", "If")})}}}}}});
    // Layer 1 could go from Rest to Wave at once. Playing Lick has to win over that, and since
    // Lick has no transitions the layer then stays there.
    s.animator->SetBool("wave", true);
    s.animator->Play("Lick");  // only the second layer has it
    // With a layer given, just that layer is searched, so layer 1 keeps the Lick requested before
    // it.
    s.animator->Play("Run", 0);
    s.Frames(2);
    EXPECT_EQ(s.State(0), "Run");
    EXPECT_EQ(s.State(1), "Lick");
    // The wave parameter is still set, and Rest's transition has no exit time to wait for. One
    // frame therefore both enters Rest and leaves it for Wave, while layer 0 runs on undisturbed.
    s.animator->Play("Rest", 1);
    s.Frames();
    EXPECT_EQ(s.State(0), "Run");
    EXPECT_EQ(s.State(1), "Wave");
    // Layers are numbered from 0 in the order of the controller.
    EXPECT_EQ(s.animator->GetLayerIndex("Paw"), 1);
}

TEST(Animator, SpeedScalesTimeOfEveryState) {
    AnimatorScene s(json{{"parameters", {{{"name", "pace"}, {"type", "Float"}, {"default", 1.0}}}},
                         {"layers",
                          {{{"defaultState", "Idle"},
                            {"states",
                             {State("Idle", 1, true),
                              {{"name", "Trot"},
                               {"length", 1},
                               {"loop", true},
                               {"speed", 2},
                               {"speedParameter", "pace"}}}}}}}});
    // The default state also holds its start in the first frame, so two frames give 0.25 and not
    // 0.5.
    s.Frames(2);
    EXPECT_EQ(s.Time(), 0.25f);
    // One frame at double speed adds 0.5, giving 0.75. Speed 0 then freezes the time without
    // leaving the state.
    s.animator->speed = 2;
    s.Frames();
    EXPECT_EQ(s.Time(), 0.75f);
    s.animator->speed = 0;
    s.Frames(3);
    EXPECT_EQ(s.Time(), 0.75f);

    s.animator->speed = 1;
    // The three speeds multiply: animator 1, state 2, pace 0.5, so Trot gains 0.25 per frame after
    // the held one. Ignoring the pace would give 0.5, ignoring the state's speed 0.125.
    s.animator->SetFloat("pace", 0.5f);
    s.animator->Play("Trot");
    s.Frames(2);
    EXPECT_EQ(s.Time(), 0.25f) << "state speed 2 times pace 0.5";
}

TEST(Animator, CrossFadeKeepsTheSourceCurrentUntilTheFadeEnds) {
    AnimatorScene s(json{
        {"parameters", {{{"name", "go"}, {"type", "Bool"}}}},
        {"layers",
         {{{"defaultState", "Idle"},
           {"states", {State("Idle", 1, true), State("Walk", 1, true), State("Sit", 1, true)}},
           {"transitions",
            {{{"from", "Idle"}, {"to", "Walk"}, {"duration", 0.5}, {"conditions", {Cond("go", "If")}}}}}}}}});
    // A fade counts from its first frame, unlike Play, which holds the start for one: 0.25 of a
    // 0.5 fade is progress 0.5. Until the fade ends, the destination is visible only as the next
    // state.
    s.animator->CrossFade("Sit", 0.5f);
    s.Frames();
    EXPECT_EQ(s.State(), "Idle");
    EXPECT_TRUE(s.animator->IsInTransition(0));
    EXPECT_EQ(s.animator->GetNextStateInfo(0).name, "Sit");
    EXPECT_EQ(s.animator->GetTransitionProgress(0), 0.5f);
    // The second frame completes the fade. Sit becomes current with the 0.5 it gained in the two
    // frames, not from 0.
    s.Frames();
    EXPECT_EQ(s.State(), "Sit");
    EXPECT_FALSE(s.animator->IsInTransition(0));
    EXPECT_EQ(s.Time(), 0.5f) << "the destination ran during the fade";

    s.animator->Play("Idle");
    s.animator->SetBool("go", true);
    // Two frames put the fade to Walk under way and two more see it finished. Walk has no
    // transition of its own, so go may stay set.
    s.Frames(2);
    EXPECT_EQ(s.State(), "Idle") << "a controller transition with a duration fades too";
    EXPECT_EQ(s.animator->GetNextStateInfo(0).name, "Walk");
    s.Frames(2);
    EXPECT_EQ(s.State(), "Walk");
}

TEST(Animator, RootMotionMovesTheObjectAlongItsHeadingOnlyWhenApplied) {
    // Slide moves 4 along the object's forward axis and 2 down over its one second. Turn's keys
    // give no position, and its first key no yaw; what is left out counts as 0. Neither state
    // loops, so the motion is applied once.
    const json controller = {
        {"layers",
         {{{"defaultState", "Idle"},
           {"states",
            {State("Idle", 1, true),
             {{"name", "Slide"},
              {"length", 1},
              {"rootMotion", {{{"t", 0}, {"position", {0, 0, 0}}}, {{"t", 1}, {"position", {0, -2, 4}}}}}},
             {{"name", "Turn"}, {"length", 1}, {"rootMotion", {{{"t", 0}}, {{"t", 1}, {"yaw", 90}}}}}}}}}}};
    for (bool apply : {false, true}) {
        SCOPED_TRACE(apply ? "applied" : "off");
        AnimatorScene s(controller);
        Transform& t = s.animator->transform();
        // The heading differs from the world axes so that motion applied in world space would end
        // at z = 4 and fail.
        t.SetLocalEulerAngles({0, 90, 0});  // facing +x
        s.animator->applyRootMotion = apply;
        s.animator->Play("Slide");
        s.Frames(7);  // the held first frame, four frames of sliding, then it rests at its end
        // Turned to face +x, the local step (0, -2, 4) becomes (4, -2, 0) in the world. The two
        // frames at rest must add nothing to it.
        const glm::vec3 moved = apply ? glm::vec3(4, -2, 0) : glm::vec3(0.0f);
        // Compared with a tolerance, because a quarter turn is not exact in floating point.
        EXPECT_NEAR(glm::distance(t.position(), moved), 0.0f, 1e-4f);

        s.animator->Play("Turn");
        // One held frame and four of turning add 90 degrees to the 90 the object had, so it ends
        // up facing -z.
        s.Frames(5);
        const glm::vec3 facing = apply ? glm::vec3(0, 0, -1) : glm::vec3(1, 0, 0);
        EXPECT_NEAR(glm::distance(t.forward(), facing), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(t.position(), moved), 0.0f, 1e-4f) << "turning in place";
    }
}

TEST(Animator, ControllerFaultsAreLeftOutAndTheRestRuns) {
    // Every entry but the plain Idle, the Bool go and the last transition carries a fault: a
    // parameter without a name, an unknown type, a default state that does not exist, a negative
    // length, a repeated state, an unknown target, an unknown parameter, a mode a Bool cannot
    // have, and a transition with nothing to wait for.
    AnimatorScene s(
        json{{"parameters",
              {{{"name", "go"}, {"type", "Bool"}}, {{"type", "Bool"}}, {{"name", "x"}, {"type", "Vector"}}}},
             {"layers",
              {{{"defaultState", "Nowhere"},
                {"states", {State("Idle", 1, true), {{"name", "Walk"}, {"length", -1}}, State("Idle")}},
                {"transitions",
                 {Go("Idle", "Fly", {Cond("go", "If")}),
                  Go("Idle", "Walk", {Cond("missing", "If")}),
                  Go("Idle", "Walk", {Cond("go", "Greater", 1)}),
                  {{"from", "Idle"}, {"to", "Walk"}},
                  Go("Idle", "Walk", {Cond("go", "If")})}}}}}});
    // One fragment for each fault, in the order of the controller. Fragments leave the full
    // wording of the warnings free to change.
    const std::vector<std::string> mentions = {"parameters[1]", "type must be", "Nowhere",
                                               "Walk': length", "twice",        "'Fly'",
                                               "missing",       "cannot test",  "neither conditions"};
    for (const std::string& m : mentions) {
        SCOPED_TRACE(m);
        EXPECT_TRUE(std::any_of(s.warnings.begin(), s.warnings.end(),
                                [&m](const std::string& w) { return w.find(m) != std::string::npos; }));
    }
    // With the default state unknown, Idle is used. This frame also shows that the transition
    // without conditions was dropped: had it been kept, it could have fired now.
    s.Frames();
    EXPECT_EQ(s.State(), "Idle");
    s.animator->SetBool("go", true);
    s.Frames();
    EXPECT_EQ(s.State(), "Walk") << "only the well-formed transition is left";
    EXPECT_EQ(s.animator->GetCurrentStateInfo(0).length, 1) << "a bad length falls back to 1 s";
}

TEST(Animator, UnknownNamesAreLoggedOnceAndChangeNothing) {
    AnimatorScene s(json{{"parameters", {{{"name", "go"}, {"type", "Bool"}}}},
                         {"layers", {{{"defaultState", "Idle"}, {"states", {State("Idle", 1, true)}}}}}});
    // The repeats matter for the counts below: three calls with the same unknown name may leave
    // one log line.
    for (int i = 0; i < 3; ++i) {
        s.animator->SetBool("pohyb", true);
        s.animator->Play("A_run");
        EXPECT_FALSE(s.animator->GetBool("pohyb"));
        EXPECT_EQ(s.animator->GetCurrentStateName(5), "");
    }
    EXPECT_EQ(s.engine.log().Count("no parameter 'pohyb'"), 1u);
    EXPECT_EQ(s.engine.log().Count("no state 'A_run'"), 1u);
    EXPECT_EQ(s.engine.log().Count("no layer 5"), 1u);
    // No frame has run in this test, so the default state is current as soon as the controller is
    // set.
    EXPECT_EQ(s.State(), "Idle");
}

TEST(Animator, ContentLinksAControllerByResourceNameOrInline) {
    test::TempContent content;
    // The same JSON serves as the file Cat and as the inline field, so both links must behave
    // alike.
    const json controller = {{"parameters", {{{"name", "go"}, {"type", "Bool"}}}},
                             {"layers",
                              {{{"defaultState", "Idle"},
                                {"states", {State("Idle", 1, true), State("Walk", 1, true)}},
                                {"transitions", {Go("Idle", "Walk", {Cond("go", "If")})}}}}}};
    content.Write("resources/Animators/Cat.json", controller);
    content.Write("resources/Cats.json",
                  {{"name", "Cats"},
                   {"children",
                    {{{"name", "ByName"},
                      {"components", {{{"type", "Animator"}, {"fields", {{"controller", "Cat"}}}}}}},
                     {{"name", "Inline"},
                      {"components", {{{"type", "Animator"}, {"fields", {{"controller", controller}}}}}}},
                     {{"name", "Missing"},
                      {"components", {{{"type", "Animator"}, {"fields", {{"controller", "Dog"}}}}}}}}}});
    // Content names component types by string; they have to be registered before an object using
    // them is instantiated.
    RegisterPlatformTypes();
    Engine engine(EngineDef{.contentDir = content.dir()});
    GameObject* cats = engine.content().Instantiate("Cats");
    ASSERT_NE(cats, nullptr);
    for (const char* name : {"ByName", "Inline"}) {
        SCOPED_TRACE(name);
        auto* a = cats->transform().Find(name)->gameObject().GetComponent<Animator>();
        // Set before the object's first transition can happen, so a single step is enough to reach
        // Walk.
        a->SetBool("go", true);
        engine.Step(kFrame);
        EXPECT_EQ(a->GetCurrentStateName(0), "Walk");
    }
    // The missing controller costs the object neither its creation nor its Animator component.
    auto* missing = cats->transform().Find("Missing")->gameObject().GetComponent<Animator>();
    EXPECT_TRUE(engine.log().Contains("Animators/Dog not found"));
    // Without a controller there are no layers to play in; the call and the step must get through,
    // and the state name stays empty.
    missing->Play("Idle");
    engine.Step(kFrame);
    EXPECT_EQ(missing->GetCurrentStateName(0), "");
}

}  // namespace
}  // namespace vm
