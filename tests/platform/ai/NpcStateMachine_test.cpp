// The NPC state machine on its own: states by name, timed hand-overs, a seek that follows the
// tagged object and comes home, a patrol that walks a transform's children in turn, the three
// cache points, and bad content (unknown names, a patrol without points) as one log line each.
#include "platform/ai/NpcStateMachine.h"

#include "platform/anim/Animation.h"
#include "platform/nav/NavMeshAgent.h"
#include "tests/platform/nav/NavScene.h"

#include <gtest/gtest.h>

#include <functional>

namespace vm {
namespace {

using namespace navtest;

// Drives one NPC through a real engine and checks state name, playing clip and position from
// outside. A test builds a Worker with a list of state definitions, adjusts content while the
// object is still inactive, then calls Go, which wakes the machine in its first state. After that
// the test calls ChangeState or lets simulated time pass, so the hand-overs come from the engine's
// frames. Definitions must be in place before Go, while patrol points and state changes come after
// it.
NpcStateDef State(const char* name, NpcStateKind kind, std::vector<std::string> clips = {},
                  float duration = 0, const char* next = "") {
    return NpcStateDef{
        .name = name, .kind = kind, .clips = std::move(clips), .duration = duration, .next = next};
}

// Holds the engine together with raw pointers to objects living in it, so the pointers are valid
// only as long as this Worker. The agent stays null unless the test asks for one.
struct Worker {
    Engine engine;
    GameObject* npc = nullptr;
    NpcStateMachine* fsm = nullptr;
    Animation* anim = nullptr;
    NavMeshAgent* agent = nullptr;

    /// Built inactive, so that the test may change the content before the machine wakes (Go).
    explicit Worker(std::vector<NpcStateDef> states, bool withAgent = false) {
        Floor(engine);
        npc = &engine.CreateObject("Worker");
        npc->SetActive(false);
        anim = npc->AddComponent<Animation>();
        // With automatic play off, a clip seen playing was started by the state machine.
        anim->playAutomatically = false;
        // The clips loop, so IsPlaying turns false because the machine changed clips, not because
        // one second ran out.
        for (const char* c : {"Sitidle", "Lookaround", "Work_computer", "Duck", "Cheer", "MOVE"})
            anim->clips.push_back({.name = c, .length = 1, .wrapMode = WrapMode::Loop});
        if (withAgent) agent = npc->AddComponent<NavMeshAgent>();
        fsm = npc->AddComponent<NpcStateMachine>();
        fsm->states = std::move(states);
    }
    // Returns the Worker so that a test can go straight on to the engine or the machine.
    Worker& Go() {
        npc->SetActive(true);
        return *this;
    }
};

// Order matters here: Idle comes first and is therefore the starting state, and Duck sits at index
// 1, which the bad-content cases rely on. Duck and Cheer last 1.5 s and lead to Seek, which in
// turn leads back to Idle.
std::vector<NpcStateDef> OfficeStates() {
    auto seek = State("Seek", NpcStateKind::Seek, {"Lookaround"});
    seek.walkClip = "MOVE";
    seek.chase = 2;
    seek.next = "Idle";
    auto idle = State("Idle", NpcStateKind::Idle, {"Sitidle", "Lookaround", "Work_computer"});
    idle.clipEvery = 2;
    return {idle, State("Duck", NpcStateKind::Play, {"Duck"}, 1.5f, "Seek"),
            State("Cheer", NpcStateKind::Play, {"Cheer"}, 1.5f, "Seek"), seek};
}

TEST(NpcStateMachine, StartsInTheFirstStateAndChangesByName) {
    Worker w(OfficeStates());
    w.Go();
    EXPECT_EQ(w.fsm->currentStateName(), "Idle") << "readable before the first frame";
    w.engine.RunFrames(1);
    EXPECT_TRUE(w.anim->IsPlaying("Sitidle"));
    EXPECT_TRUE(w.fsm->ChangeState("Duck"));
    EXPECT_EQ(w.fsm->currentStateName(), "Duck");
    // Half a second is long enough for the fade to finish and short enough to stay inside Duck's
    // 1.5 s.
    w.engine.RunFor(0.5f);
    EXPECT_TRUE(w.anim->IsPlaying("Duck"));
    EXPECT_FALSE(w.anim->IsPlaying("Sitidle")) << "faded out";
}

TEST(NpcStateMachine, IdleCyclesItsClips) {
    Worker w(OfficeStates());
    w.Go();
    const char* expected[] = {"Sitidle", "Lookaround", "Work_computer", "Sitidle"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The first half second puts each sample in the middle of a clip's two-second turn: 0.5,
        // 2.5, 4.5 and 6.5 s fall in turns 0, 1, 2 and 3, and turn 3 wraps to the first clip.
        w.engine.RunFor(i == 0 ? 0.5f : 2.0f);
        EXPECT_TRUE(w.anim->IsPlaying(expected[i]));
    }
}

TEST(NpcStateMachine, TimedStateHandsOverToItsNext) {
    Worker w(OfficeStates());
    w.Go().engine.RunFrames(1);
    w.fsm->ChangeState("Cheer");
    // The two runs straddle the 1.5 s duration: at 1.4 s Cheer still holds, at 1.6 s it has handed
    // over.
    w.engine.RunFor(1.4f);
    EXPECT_EQ(w.fsm->currentStateName(), "Cheer");
    w.engine.RunFor(0.2f);
    EXPECT_EQ(w.fsm->currentStateName(), "Seek");
}

// Needs the agent, since the position is checked. Home is the origin, where the worker stood when
// it woke.
TEST(NpcStateMachine, SeekFollowsTheTaggedObjectThenWalksHomeAndIdles) {
    Worker w(OfficeStates(), true);
    GameObject& cat = w.engine.CreateObject("Cat");
    cat.tag = "Player";
    cat.transform().SetPosition({3, 0, 0});
    w.Go().engine.RunFrames(1);
    w.fsm->CacheTagged(CachePoint::Awake);  // the cat came after the machine
    w.fsm->ChangeState("Seek");
    w.engine.RunFor(1.0f);
    const glm::vec3 chasing = w.npc->transform().position();
    EXPECT_GT(chasing.x, 0.5f) << "walks towards the cat";
    EXPECT_TRUE(w.anim->IsPlaying("MOVE"));
    // Leaves time for the chase to end and for the walk back, because Idle follows only when the
    // seek is over.
    w.engine.RunFor(8);
    EXPECT_EQ(w.fsm->currentStateName(), "Idle");
    EXPECT_LT(glm::length(w.npc->transform().position()), 0.3f) << "back home";
}

// Patrol is the sole state, so the machine starts in it without a ChangeState.
TEST(NpcStateMachine, PatrolWalksThePointsInTurnAndLoops) {
    auto patrol = State("Patrol", NpcStateKind::Patrol, {"Sitidle"});
    patrol.walkClip = "MOVE";
    patrol.wait = 0.2f;
    Worker w({patrol}, true);
    GameObject& points = w.engine.CreateObject("Points");
    // The worker starts 2 units from the nearest spot, so even the first entry in the visited list
    // takes a walk.
    const glm::vec3 spots[] = {{2, 0, 0}, {2, 0, 2}, {-2, 0, 2}};
    for (const glm::vec3& p : spots)
        w.engine.CreateObject("P", &points.transform()).transform().SetPosition(p);
    w.Go().fsm->SetPatrolPoints(&points);
    std::vector<int> visited;
    for (int f = 0; f < 60 * 20; ++f) {
        w.engine.RunFrames(1);
        const glm::vec3 at = w.npc->transform().position();
        // A spot counts once on arrival: while the worker waits there, the last entry equals i and
        // nothing is added. The empty test must come first, since back() on an empty vector is
        // undefined.
        for (int i = 0; i < 3; ++i)
            if (glm::distance(at, spots[i]) < 0.2f && (visited.empty() || visited.back() != i))
                visited.push_back(i);
    }
    // Stops the test before begin() + 4 could run past the end of a shorter list.
    ASSERT_GE(visited.size(), 4u);
    EXPECT_EQ((std::vector<int>(visited.begin(), visited.begin() + 4)), (std::vector<int>{0, 1, 2, 0}));
}

TEST(NpcStateMachine, CachesTaggedObjectsAtEachOfItsPoints) {
    Worker w(OfficeStates());
    // Set before Go, otherwise the wake-up and the entry into the first state would be over before
    // these points were known.
    w.fsm->cacheOn = {"Awake", "StateChange", "EveryFrame"};
    GameObject& cat = w.engine.CreateObject("Cat");
    cat.tag = "Player";
    w.Go().engine.RunFrames(3);
    const TaggedObjectFinder& f = w.fsm->finder();
    EXPECT_EQ(f.cacheCount(CachePoint::Awake), 1);
    EXPECT_EQ(f.cacheCount(CachePoint::StateChange), 1) << "entering the first state";
    EXPECT_EQ(f.cacheCount(CachePoint::EveryFrame), 3);
    w.fsm->ChangeState("Duck");
    EXPECT_EQ(f.cacheCount(CachePoint::StateChange), 2);
    EXPECT_EQ(f.Objects(CachePoint::EveryFrame), (std::vector<GameObject*>{&cat}));
    w.engine.Destroy(cat);
    w.engine.RunFrames(1);
    // The StateChange list was last filled before the cat was destroyed and no state change has
    // refreshed it, so an empty result shows that dead objects are filtered out of an old list.
    // The EveryFrame list could be empty just from being refilled.
    EXPECT_TRUE(f.Objects(CachePoint::StateChange).empty()) << "a destroyed object reads as gone";
}

// Each case breaks one thing and expects its message exactly once, even when the fault is met
// repeatedly. An unknown target leaves the current state alone, and an unknown initial state falls
// back to the first one. A patrol without points is still entered, but the worker stays where it
// is.
TEST(NpcStateMachine, BadContentIsOneLogLineAndNoChange) {
    struct Case {
        const char* name;
        std::function<void(Worker&)> content;  // before the machine wakes
        std::function<void(Worker&)> act;      // after
        const char* line;
        const char* state;  // where the machine is two seconds later
    };
    const Case cases[] = {
        {"a state name that does not exist", [](Worker&) {},
         [](Worker& w) {
             // Asks twice on purpose, so that the count of one proves the message is not repeated.
             EXPECT_FALSE(w.fsm->ChangeState("Dance"));
             w.fsm->ChangeState("Dance");
         },
         "no state 'Dance'", "Idle"},
        {"a patrol transform without children",
         [](Worker& w) { w.fsm->states.push_back(State("Patrol", NpcStateKind::Patrol)); },
         [](Worker& w) {
             w.fsm->SetPatrolPoints(&w.engine.CreateObject("NoPoints"));
             w.fsm->ChangeState("Patrol");
         },
         "'NoPoints' has no children", "Patrol"},
        {"a next state that does not exist", [](Worker& w) { w.fsm->states[1].next = "Nowhere"; },
         [](Worker& w) { w.fsm->ChangeState("Duck"); }, "goes to 'Nowhere', which is not a state", "Duck"},
        {"an initial state that does not exist", [](Worker& w) { w.fsm->initialState = "Sleep"; },
         [](Worker&) {}, "no initial state 'Sleep'", "Idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Worker w(OfficeStates(), true);
        c.content(w);
        w.Go().engine.RunFrames(1);
        c.act(w);
        // Two seconds outlast Duck's 1.5 s, so the missing next state is reached and the machine
        // then spends about half a second in the expired Duck without logging again.
        w.engine.RunFor(2);
        EXPECT_EQ(w.fsm->currentStateName(), c.state);
        EXPECT_EQ(w.engine.log().Count(c.line), 1u);
        // Exact comparison works because the worker must not have moved at all, although it has an
        // agent.
        EXPECT_EQ(w.npc->transform().position(), glm::vec3(0.0f));
    }
}

}  // namespace
}  // namespace vm
