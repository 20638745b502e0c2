// The game's NPC components on the platform's state machine, agent and legacy animation: the
// idle worker's duck or cheer (the cat's zone, a falling television's "a1"), the way back to the
// seat, the proximity animation's first second and its wake and sleep, the reaction pause, and
// the set-up at creation. Contacts are delivered by hand with the cat's own collider.
#include "gameplay/npc/ChangeAnimation.h"
#include "gameplay/npc/CurrentPosition.h"
#include "gameplay/npc/NpcSetup.h"
#include "gameplay/npc/SwichStateAi.h"
#include "gameplay/npc/animationON_Off.h"
#include "platform/ai/NpcStateMachine.h"
#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/SplineFollower.h"
#include "platform/physics/Collider.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vm {
namespace {

// Two fixtures carry these tests: Office, a worker parented to its seat with a four-state machine,
// and Spider, an animated crawler on a spline. An Office test normally calls Go once, which
// activates the worker, fills the Awake tag cache and runs a frame; it then calls a trigger
// callback or changes state and reads the machine, agent or clip. Spider repeats the stay callback
// before every frame, as a lasting contact would. Both keep raw pointers into their own engine, so
// these are valid only while the fixture lives.
struct Office {
    Engine engine;
    GameObject* seat = nullptr;
    GameObject* npc = nullptr;
    NpcStateMachine* fsm = nullptr;
    NavMeshAgent* agent = nullptr;
    Animation* anim = nullptr;
    BoxCollider* cat = nullptr;
    BoxCollider* stranger = nullptr;

    explicit Office(std::uint64_t seed = 1) : engine(EngineDef{.seed = seed}) {
        GameObject& floor = engine.CreateObject("Floor");
        // The slab is 0.2 high and centred at -0.1, which puts its top at y = 0, level with the
        // seat.
        floor.transform().SetPosition({0, -0.1f, 0});
        floor.AddComponent<BoxCollider>()->size = {12, 0.2f, 12};
        seat = &engine.CreateObject("Seat");
        seat->transform().SetPosition({0, 0, 0});
        // As a child of the seat, the worker is in its place exactly when its localPosition is
        // zero; the tests measure distance from the seat that way.
        npc = &engine.CreateObject("Worker", &seat->transform());
        npc->tag = "male";
        // Kept inactive until the clips, states and components are all in place, so nothing starts
        // on a half-built worker. Tests can also add set-up components before they activate it.
        npc->SetActive(false);
        anim = npc->AddComponent<Animation>();
        anim->playAutomatically = false;
        for (const char* c : {"Sitidle", "Duck", "Cheer", "MOVE", "Lookaround"})
            anim->clips.push_back({.name = c, .length = 1, .wrapMode = WrapMode::Loop});
        agent = npc->AddComponent<NavMeshAgent>();
        fsm = npc->AddComponent<NpcStateMachine>();
        NpcStateDef seek{
            .name = "Seek", .kind = NpcStateKind::Seek, .clips = {"Lookaround"}, .walkClip = "MOVE"};
        seek.chase = 30;  // follows the cat for longer than the 15 s limit
        // Duck and Cheer last 2 s before they pass to Seek, so a check straight after a reaction
        // still finds the reaction's own name.
        fsm->states = {
            {.name = "Idle", .clips = {"Sitidle"}},
            {.name = "Duck", .kind = NpcStateKind::Play, .clips = {"Duck"}, .duration = 2, .next = "Seek"},
            {.name = "Cheer", .kind = NpcStateKind::Play, .clips = {"Cheer"}, .duration = 2, .next = "Seek"},
            seek};
        npc->AddComponent<CurrentPosition>();
        GameObject& c = engine.CreateObject("Cat");
        c.tag = "Player";
        // About 5.7 units from the seat and still on the floor, which ends at 6, so a seeking
        // worker has well over one unit to walk.
        c.transform().SetPosition({4, 0.3f, 4});
        cat = c.AddComponent<BoxCollider>();
        cat->isTrigger = true;  // not ground for the walkers
        GameObject& s = engine.CreateObject("Box");
        stranger = s.AddComponent<BoxCollider>();
        stranger->isTrigger = true;
    }
    void Go() {
        npc->SetActive(true);
        // No CachePlayerTagsOnAwake is part of this set-up, so the cache is filled by hand, once
        // the cat exists with its tag.
        fsm->CacheTagged(CachePoint::Awake);
        engine.RunFrames(1);
    }
};

TEST(SwichStateAi, IdleWorkerDucksOrCheersAtTheDrawOfTheSeed) {
    // Two seeds that draw differently: the reaction follows the draw, and the draw is logged.
    std::set<std::string> reactions;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        Office o(seed);
        o.Go();
        auto* zone = o.engine.CreateObject("Zone").AddComponent<SwichStateAi>();
        zone->fsm = o.fsm;
        // The untagged box goes first, while the machine is still Idle and would react if the tag
        // were not checked.
        zone->OnTriggerEnter(*o.stranger);
        EXPECT_EQ(o.fsm->currentStateName(), "Idle") << "only the cat";
        zone->OnTriggerEnter(*o.cat);
        const std::string now = o.fsm->currentStateName();
        ASSERT_TRUE(now == "Duck" || now == "Cheer") << now;
        // The log carries the draw itself, 0 for Duck and 1 for Cheer, so it must agree with the
        // state reached.
        EXPECT_TRUE(
            o.engine.log().Contains(std::string("SwichStateAi on Zone: ") + (now == "Duck" ? "0" : "1")));
        reactions.insert(now);
        // Same seed, same draw.
        Office again(seed);
        again.Go();
        auto* z2 = again.engine.CreateObject("Zone").AddComponent<SwichStateAi>();
        z2->fsm = again.fsm;
        // This office gets no stranger contact, so the two runs can be relied on to match only if
        // an ignored contact uses up no draw.
        z2->OnTriggerEnter(*again.cat);
        EXPECT_EQ(again.fsm->currentStateName(), now);
    }
    EXPECT_EQ(reactions.size(), 2u) << "both reactions happen over a few seeds";
}

TEST(SwichStateAi, TelevisionMessageReachesOnlyAnIdleMachine) {
    struct Case {
        const char* name;
        const char* before;  // "" leaves fsm unset
        bool changes;
    };
    const Case cases[] = {{"idle", "Idle", true},
                          {"ducking already", "Duck", false},
                          {"seeking", "Seek", false},
                          {"no machine", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Office o;
        o.Go();
        GameObject& tv = o.engine.CreateObject("Television");
        auto* react = tv.AddComponent<SwichStateAi>();
        // With no link the message has nothing to change, and the office's machine is expected to
        // be still in Idle.
        if (*c.before) {
            react->fsm = o.fsm;
            o.fsm->ChangeState(c.before);
        }
        tv.SendMessage("a1", {}, false);
        const std::string now = o.fsm->currentStateName();
        if (c.changes)
            EXPECT_TRUE(now == "Duck" || now == "Cheer") << now;
        else
            EXPECT_EQ(now, *c.before ? c.before : "Idle");
    }
}

TEST(CurrentPosition, IdleSitsWithTheAgentOffOtherStatesWalk) {
    Office o;
    o.Go();
    EXPECT_FALSE(o.agent->enabled()) << "off from the start";
    o.npc->transform().localPosition = {0.5f, 0, 0};
    // Long enough for the component to poll at least once and pull the worker back the half unit
    // it was moved.
    o.engine.RunFor(0.25f);
    EXPECT_EQ(o.npc->transform().localPosition, glm::vec3(0.0f)) << "an idle NPC sits at its seat";
    o.fsm->ChangeState("Duck");
    o.engine.RunFor(0.25f);
    EXPECT_TRUE(o.agent->enabled());
}

TEST(CurrentPosition, ASeekOfFifteenSecondsSnapsBackToTheSeat) {
    Office o;
    o.Go();
    o.fsm->ChangeState("Seek");
    o.engine.RunFor(5);
    EXPECT_GT(glm::length(o.npc->transform().localPosition), 1.0f) << "follows the cat";
    // 15.3 s in total: the limit counts from the first poll that sees Seek, not from ChangeState,
    // and the extra 0.3 s covers that delay.
    o.engine.RunFor(10.3f);  // 15 s after the first poll of the Seek
    // Still seeking, so the return came from the time limit and not from a change of state.
    EXPECT_EQ(o.fsm->currentStateName(), "Seek");
    // Not compared with zero, since a machine that is still seeking may already have set off
    // again.
    EXPECT_LT(glm::length(o.npc->transform().localPosition), 0.5f);
}

TEST(CurrentPosition, TheSeatTriggerSnapsAWorkerThatWalksIn) {
    Office o;
    o.Go();
    o.fsm->ChangeState("Seek");
    o.engine.RunFor(3);
    ASSERT_GT(glm::length(o.npc->transform().localPosition), 1.0f);
    auto* seatZone = o.seat->AddComponent<CurrentPTrigger>();
    seatZone->Currpos = o.npc;
    seatZone->OnTriggerEnter(*o.cat);  // not an NPC
    EXPECT_GT(glm::length(o.npc->transform().localPosition), 1.0f);
    // The new collider belongs to the worker, so it passes where the cat's did not. No frame
    // follows, so the position can be compared exactly.
    seatZone->OnTriggerEnter(*o.npc->AddComponent<BoxCollider>());
    EXPECT_EQ(o.npc->transform().localPosition, glm::vec3(0.0f));
    EXPECT_FALSE(o.agent->enabled());
}

// The spider's animation, spline follower, path and health bar are all linked to one
// animationON_Off, so a test can check that they wake and sleep together. The path runs along x,
// which makes x alone enough to show crawling.
struct Spider {
    Engine engine;
    GameObject* spider = nullptr;
    Animation* anim = nullptr;
    SplineFollower* follower = nullptr;
    GameObject* path = nullptr;
    GameObject* bar = nullptr;
    animationON_Off* prox = nullptr;
    BoxCollider* cat = nullptr;

    Spider() {
        path = &engine.CreateObject("Path");
        auto* spline = path->AddComponent<Spline>();
        spline->points = {{0, 0, 0}, {2, 0, 0}};
        bar = &engine.CreateObject("HealthBar");
        spider = &engine.CreateObject("araneae_tenebrae");
        anim = spider->AddComponent<Animation>();
        anim->AddClip({.name = "MOVE", .length = 1, .wrapMode = WrapMode::Loop});
        anim->clip = "MOVE";
        follower = spider->AddComponent<SplineFollower>();
        follower->spline = spline;
        follower->mode = FollowMode::PingPong;
        prox = spider->AddComponent<animationON_Off>();
        prox->anim = anim;
        prox->Spline = follower;
        prox->HealthBar = bar;
        GameObject& c = engine.CreateObject("Cat");
        c.tag = "Player";
        cat = c.AddComponent<BoxCollider>();
    }
    void Stay(float seconds) {
        // The frame count is cut to a whole number at 60 a second: 0.5 s gives 30 contacts and 30
        // frames.
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            prox->OnTriggerStay(*cat);
            engine.RunFrames(1);
        }
    }
};

TEST(animationON_Off, TheFirstSecondDoesNotWakeItThenTheCatNearbyDoes) {
    Spider s;
    s.Stay(0.5f);
    EXPECT_TRUE(s.anim->IsPlaying("MOVE")) << "plays on its own until it first sleeps";
    // 1.1 s in all, which crosses the one-second mark at which it falls asleep.
    s.Stay(0.6f);
    // Asleep at 1 s even with the cat there: the stay that follows wakes it.
    EXPECT_TRUE(s.prox->entered());
    s.Stay(0.1f);
    EXPECT_TRUE(s.anim->IsPlaying("MOVE"));
    EXPECT_TRUE(s.follower->enabled());
    EXPECT_TRUE(s.path->activeSelf());
    EXPECT_TRUE(s.bar->activeSelf());
    const float at = s.spider->transform().position().x;
    s.Stay(0.5f);
    EXPECT_GT(s.spider->transform().position().x, at) << "crawls while the cat is near";

    s.prox->OnTriggerExit(*s.cat);
    // Checked before another frame runs: the exit itself must put everything to sleep.
    EXPECT_FALSE(s.anim->IsPlaying("MOVE"));
    EXPECT_FALSE(s.follower->enabled());
    EXPECT_FALSE(s.path->activeSelf());
    EXPECT_FALSE(s.bar->activeSelf());
    const float stopped = s.spider->transform().position().x;
    s.engine.RunFor(1);
    EXPECT_EQ(s.spider->transform().position().x, stopped);
}

TEST(animationON_Off, ADeadSpiderNoLongerWakes) {
    Spider s;
    // Nothing is near for 1.1 s, so it is already asleep when stop is set and the contacts that
    // follow would otherwise wake it.
    s.engine.RunFor(1.1f);
    s.prox->stop = true;
    s.Stay(0.5f);
    EXPECT_FALSE(s.anim->isPlaying());
    EXPECT_FALSE(s.follower->enabled());
}

TEST(ChangeAnimation, CatEntryCrossFadesToSittingAndPausesForThreeSeconds) {
    Office o;
    o.Go();
    // Gives the cross-fade another clip to fade out, so the later checks can tell a finished fade
    // from one that never began.
    o.anim->Play("Lookaround");
    auto* zone = o.engine.CreateObject("Zone").AddComponent<ChangeAnimation>();
    zone->Animace = o.npc;
    zone->OnTriggerEnter(*o.cat);
    EXPECT_TRUE(zone->paused());
    o.engine.RunFor(0.5f);
    EXPECT_TRUE(o.anim->IsPlaying("Sitidle"));
    EXPECT_FALSE(o.anim->IsPlaying("Lookaround"));
    o.anim->Play("Lookaround");
    zone->OnTriggerEnter(*o.cat);  // paused: ignored
    o.engine.RunFor(0.5f);
    EXPECT_TRUE(o.anim->IsPlaying("Lookaround"));
    // 3.1 s after the first entry. Had the ignored entry at 0.5 s restarted the pause, it would
    // last until 3.5 s and this check would fail.
    o.engine.RunFor(2.1f);
    EXPECT_FALSE(zone->paused());
}

TEST(NpcSetup, PatrolPointsAndTagCachesAtCreation) {
    Office o;
    GameObject& points = o.engine.CreateObject("Points");
    o.engine.CreateObject("P1", &points.transform());
    o.npc->AddComponent<SetPatrolPoints>()->patrolPoints = &points;
    // Go is not used here: it would fill the Awake cache itself and hide whether the set-up
    // component did. The patrol component is added first because it acts on activation.
    o.npc->SetActive(true);
    EXPECT_EQ(o.fsm->patrolPoints.get(), &points);
    o.engine.CreateObject("Setup").AddComponent<CachePlayerTagsOnAwake>();
    const TaggedObjectFinder& f = o.fsm->finder();
    for (CachePoint p : {CachePoint::Awake, CachePoint::StateChange, CachePoint::EveryFrame}) {
        SCOPED_TRACE(CachePointName(p));
        EXPECT_EQ(f.Objects(p), (std::vector<GameObject*>{&o.cat->gameObject()}));
    }
}

}  // namespace
}  // namespace vm
