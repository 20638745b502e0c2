// Structural changes made from inside the engine's own callbacks: components added or objects
// destroyed while a destroy is flushed, reparenting while a tree is walked. None may crash or be
// half-done; what cannot be done is refused with one line saying why.
#include "platform/core/Engine.h"

#include "tests/platform/core/Recorder.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::Journal;
using test::Lines;
using test::Recorder;

constexpr float kFrame = 1.0f / 60.0f;

TEST(EngineMutation, AComponentAddedToItsOwnDyingObjectFromADestroyCallbackIsRefused) {
    // Many components, so that an add would move the list being walked.
    for (const char* callback : {"OnDisable", "OnDestroy"}) {
        SCOPED_TRACE(callback);
        Journal::Reset({"Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI", "Awake", "OnEnable"});
        Engine engine;
        GameObject& o = engine.CreateObject("O");
        auto* first = o.AddComponent<Recorder>();
        for (int i = 0; i < 8; ++i) o.AddComponent<Recorder>();
        Recorder* added = nullptr;
        first->on[callback] = [&](Recorder& r) { added = r.gameObject().AddComponent<Recorder>(); };
        engine.Step(kFrame);
        engine.Destroy(o);
        engine.Step(kFrame);

        EXPECT_EQ(added, nullptr);
        EXPECT_TRUE(engine.log().Contains("AddComponent Recorder refused: 'O' is being destroyed"));
        EXPECT_EQ(engine.objectCount(), 0u);
        // Nine components, each with its pair of destroy callbacks, and nothing for a tenth.
        EXPECT_EQ(Journal::Get().lines.size(), 18u);
    }
}

TEST(EngineMutation, AComponentAddedToAnObjectMarkedForDestroyNeverAwakes) {
    Journal::Reset();
    Engine engine;
    GameObject& o = engine.CreateObject("O");
    engine.Destroy(o);
    EXPECT_EQ(o.AddComponent<Recorder>(), nullptr);
    engine.Step(kFrame);
    EXPECT_EQ(Journal::Get().lines, Lines{});
}

TEST(EngineMutation, AnObjectDestroyedFromAnotherOnDestroyGetsItsOwnCallbacks) {
    Journal::Reset({"Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI", "Awake", "OnEnable"});
    Engine engine;
    GameObject& a = engine.CreateObject("A");
    GameObject& b = engine.CreateObject("B");
    a.AddComponent<Recorder>()->on["OnDestroy"] = [&](Recorder&) { engine.Destroy(b); };
    b.AddComponent<Recorder>();
    engine.Step(kFrame);
    engine.Destroy(a);
    engine.Step(kFrame);
    EXPECT_EQ(Journal::Get().lines, (Lines{"A.OnDisable", "A.OnDestroy", "B.OnDisable", "B.OnDestroy"}));
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST(EngineMutation, ReparentingADyingObjectOrUnderOneIsRefused) {
    Engine engine;
    GameObject& dying = engine.CreateObject("Dying");
    GameObject& live = engine.CreateObject("Live");
    engine.Destroy(dying);

    dying.transform().SetParent(&live.transform());
    EXPECT_EQ(dying.transform().parent(), nullptr);
    EXPECT_TRUE(engine.log().Contains("SetParent refused: 'Dying' is being destroyed"));

    live.transform().SetParent(&dying.transform());
    EXPECT_EQ(live.transform().parent(), nullptr);
    EXPECT_TRUE(
        engine.log().Contains("SetParent refused: 'Live' cannot go under 'Dying', which is being destroyed"));
    engine.Step(kFrame);
    EXPECT_EQ(engine.Find("Live"), &live);
}

TEST(EngineMutation, AChildCreatedUnderADyingParentGoesWithIt) {
    Engine engine;
    GameObject& parent = engine.CreateObject("P");
    engine.Destroy(parent);
    GameObject& child = engine.CreateObject("C", &parent.transform());
    EXPECT_TRUE(child.destroying());
    engine.Step(kFrame);
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST(EngineMutation, AReparentDuringADeactivationWalkWaitsUntilTheWalkIsOver) {
    // P has children C1 and C2; C1's OnDisable moves C2 under the active root R. Done at once, the
    // walk would go on to deactivate C2 although it now hangs under an active parent.
    Journal::Reset({"Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI", "Awake"});
    Engine engine;
    GameObject& root = engine.CreateObject("R");
    GameObject& p = engine.CreateObject("P");
    GameObject& c1 = engine.CreateObject("C1", &p.transform());
    GameObject& c2 = engine.CreateObject("C2", &p.transform());
    c1.AddComponent<Recorder>()->on["OnDisable"] = [&](Recorder&) {
        c2.transform().SetParent(&root.transform());
        EXPECT_EQ(c2.transform().parent(), &p.transform());  // queued, not half-done
    };
    c2.AddComponent<Recorder>();
    engine.Step(kFrame);
    Journal::Mark("|");
    p.SetActive(false);

    EXPECT_EQ(c2.transform().parent(), &root.transform());
    EXPECT_TRUE(c2.activeInHierarchy());
    EXPECT_FALSE(c1.activeInHierarchy());
    // C2 is switched off by the walk and on again by its move: its callbacks stay paired.
    EXPECT_EQ(Journal::Get().lines,
              (Lines{"C1.OnEnable", "C2.OnEnable", "|", "C1.OnDisable", "C2.OnDisable", "C2.OnEnable"}));
}

TEST(EngineMutation, AReparentQueuedInADestroyCallbackIsDroppedWhenItsNewParentGoesFirst) {
    Engine engine;
    GameObject& a = engine.CreateObject("A");
    GameObject& target = engine.CreateObject("T");
    GameObject& mover = engine.CreateObject("M");
    a.AddComponent<Recorder>()->on["OnDestroy"] = [&](Recorder&) {
        mover.transform().SetParent(&target.transform());
        engine.Destroy(target);
    };
    engine.Step(kFrame);
    engine.Destroy(a);
    engine.Step(kFrame);
    EXPECT_EQ(mover.transform().parent(), nullptr);
    EXPECT_EQ(engine.Find("M"), &mover);
}

TEST(EngineMutation, HolesLeftByDestroysAreSkippedAndSqueezedOut) {
    Journal::Reset(
        {"Start", "FixedUpdate", "LateUpdate", "OnGUI", "Awake", "OnEnable", "OnDisable", "OnDestroy"});
    Engine engine;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 300; ++i) {
        objects.push_back(&engine.CreateObject("O" + std::to_string(i)));
        objects.back()->AddComponent<Recorder>();
    }
    engine.Step(kFrame);
    for (int i = 0; i < 300; ++i)
        if (i % 3 != 0) engine.Destroy(*objects[static_cast<std::size_t>(i)]);
    engine.Step(kFrame);
    Journal::Reset({"Start", "FixedUpdate", "LateUpdate", "OnGUI", "Awake", "OnEnable"});
    engine.Step(kFrame);

    Lines expected;
    for (int i = 0; i < 300; i += 3) expected.push_back("O" + std::to_string(i) + ".Update");
    EXPECT_EQ(Journal::Get().lines, expected);  // creation order survives the squeeze
    EXPECT_EQ(engine.objectCount(), 100u);
    EXPECT_EQ(engine.Find("O3"), objects[3]);
    EXPECT_EQ(engine.Find("O4"), nullptr);
}

}  // namespace
}  // namespace vm
