// The frame loop of the engine: lifecycle order, activation, destruction at the end of the frame,
// scene loading and the delivery of native answers.
#include "platform/core/Engine.h"

#include "platform/native/NativeHost.h"
#include "tests/platform/core/Recorder.h"
#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <variant>

namespace vm {
namespace {

using test::Journal;
using test::Lines;
using test::Recorder;
using Json = nlohmann::json;

constexpr float kFrame = 1.0f / 60.0f;

// The first note is made inside StartCoroutine and the next ones in later frames, one each.
Coroutine NoteEachFrame(Recorder& r, int frames) {
    for (int i = 0; i < frames; ++i) {
        r.Note("co" + std::to_string(i));
        co_await NextFrame();
    }
}

// What Start sets going shows where each kind of work sits in the frame. The routine runs to its
// first wait within Start, so "co0" comes before the fixed steps; a zero-delay Invoke fires after
// Update of the same frame; the resumed "co1" also falls between Update and LateUpdate.
TEST(Engine, RunsTheLifecycleOfAComponentInOrder) {
    Journal::Reset();
    Engine engine;
    auto* a = engine.CreateObject("A").AddComponent<Recorder>();
    a->on["Start"] = [](Recorder& r) {
        r.Invoke("Ping", 0);
        r.StartCoroutine(NoteEachFrame(r, 2));
    };
    // 0.05 s frames at the 0.02 s fixed step: two fixed steps, then three (0.1 s in all).
    Journal::Mark("|");
    engine.Step(0.05f);
    Journal::Mark("|");
    engine.Step(0.05f);

    EXPECT_EQ(Journal::Get().lines,
              (Lines{"A.Awake", "A.OnEnable", "|", "A.Start", "A.co0", "A.FixedUpdate", "A.FixedUpdate",
                     "A.Update", "A.Ping", "A.LateUpdate", "A.OnGUI", "|", "A.FixedUpdate", "A.FixedUpdate",
                     "A.FixedUpdate", "A.Update", "A.co1", "A.LateUpdate", "A.OnGUI"}));
}

// However long a frame is in game time, it runs at most the capped fixed steps and drops the
// rest; a huge time scale once kept the frame draining its backlog forever.
TEST(Engine, AFrameOfAnyLengthRunsTheCappedFixedStepsAndDropsTheBacklog) {
    struct Case {
        const char* name;
        float timeScale;
        float frame;
    };
    // At a 0.02 s step the ten-second frame alone would ask for 500 fixed steps. In the last row
    // the scale times the frame length is too large for a float, while FLT_MAX / 60 in the row
    // above still fits.
    const Case cases[] = {
        {"a ten-second frame", 1.0f, 10.0f},
        {"a huge time scale", 1e30f, kFrame},
        {"the largest time scale", FLT_MAX, kFrame},
        {"a game time past the largest float", FLT_MAX, 10.0f},
    };
    // Counts in the current journal, so a Reset between two frames makes it count the second one
    // alone.
    auto fixedSteps = [] {
        const auto& lines = Journal::Get().lines;
        return std::count(lines.begin(), lines.end(), "A.FixedUpdate");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal::Reset();
        Engine engine;
        engine.CreateObject("A").AddComponent<Recorder>();
        engine.time().timeScale = c.timeScale;
        engine.Step(c.frame);
        // Eight is the cap on fixed steps in one frame, the same for each row.
        EXPECT_EQ(fixedSteps(), 8);
        engine.time().timeScale = 1.0f;
        Journal::Reset();
        // 0.05 s is two and a half steps, so the count depends on the part of a step carried over.
        // A kept backlog would give eight again.
        engine.Step(0.05f);  // two or three steps: what was dropped does not come back
        EXPECT_GE(fixedSteps(), 2);
        EXPECT_LE(fixedSteps(), 3);
    }
}

// Awake and OnEnable of B run at once, inside A's Update, but B gets neither Update nor LateUpdate
// in that frame. Its Start is put off to the next frame, ahead of the updates of both objects.
TEST(Engine, StartsAComponentAddedDuringUpdateBeforeItsFirstUpdateInTheNextFrame) {
    Journal::Reset({"FixedUpdate", "OnGUI"});
    Engine engine;
    auto* a = engine.CreateObject("A").AddComponent<Recorder>();
    a->on["Update"] = [](Recorder& r) {
        r.engine().CreateObject("B").AddComponent<Recorder>();
        r.on.erase("Update");
    };
    engine.Step(kFrame);
    Journal::Mark("|");
    engine.Step(kFrame);

    EXPECT_EQ(Journal::Get().lines,
              (Lines{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate",
                     "|", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

// C is active itself but hangs under an inactive parent, so it stays as silent as P, and Find
// passes over both. Activating P wakes the two at once, parent first and each with Awake directly
// followed by OnEnable; Start waits for the next frame.
TEST(Engine, InactiveObjectGetsNoCallbacksAndAwakesOnFirstActivation) {
    Journal::Reset({"FixedUpdate", "LateUpdate", "OnGUI"});
    Engine engine;
    GameObject& parent = engine.CreateObject("P");
    parent.SetActive(false);
    parent.AddComponent<Recorder>();
    engine.CreateObject("C", &parent.transform()).AddComponent<Recorder>();
    engine.RunFrames(3);
    EXPECT_EQ(engine.Find("P"), nullptr);
    EXPECT_EQ(engine.Find("C"), nullptr);

    Journal::Mark("|");
    parent.SetActive(true);
    Journal::Mark("|");
    engine.Step(kFrame);

    EXPECT_EQ(Journal::Get().lines, (Lines{"|", "P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable", "|",
                                           "P.Start", "C.Start", "P.Update", "C.Update"}));
}

// D was switched off by itself, so it must stay off when its parent comes back: activation of the
// parent reaches only children that are active in their own right.
TEST(Engine, SetActiveOfAParentDisablesAndEnablesItsActiveChildren) {
    Journal::Reset({"FixedUpdate", "LateUpdate", "OnGUI", "Start"});
    Engine engine;
    GameObject& parent = engine.CreateObject("P");
    parent.AddComponent<Recorder>();
    engine.CreateObject("C", &parent.transform()).AddComponent<Recorder>();
    GameObject& off = engine.CreateObject("D", &parent.transform());
    off.AddComponent<Recorder>();
    off.SetActive(false);
    engine.Step(kFrame);
    // Removes the lines of the setup, among them those of D before it was switched off.
    Journal::Get().lines.clear();

    parent.SetActive(false);
    // A frame while the parent is off: an Update from P or C would show up before the mark.
    engine.Step(kFrame);
    Journal::Mark("|");
    parent.SetActive(true);
    engine.Step(kFrame);

    EXPECT_EQ(Journal::Get().lines,
              (Lines{"P.OnDisable", "C.OnDisable", "|", "P.OnEnable", "C.OnEnable", "P.Update", "C.Update"}));
    EXPECT_FALSE(off.activeInHierarchy());
}

// B is destroyed from A's Update, yet B, its child and the child's component must stay reachable
// until the frame ends. The flush then handles B before its child, with OnDisable and OnDestroy
// paired for each.
TEST(Engine, DestroyTakesEffectAtTheEndOfTheFrameWithChildren) {
    Journal::Reset({"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "OnGUI"});
    Engine engine;
    auto* a = engine.CreateObject("A").AddComponent<Recorder>();
    GameObject& b = engine.CreateObject("B");
    b.AddComponent<Recorder>();
    GameObject& child = engine.CreateObject("BC", &b.transform());
    child.AddComponent<Recorder>();
    // Refs turn false once their target is gone, so they can be tested after the flush, where the
    // plain references b and child would dangle.
    const Ref<GameObject> bRef(&b);
    const Ref<GameObject> childRef(&child);
    const Ref<Recorder> childRecorder(child.GetComponent<Recorder>());
    engine.Step(kFrame);
    Journal::Get().lines.clear();

    a->on["Update"] = [&](Recorder& r) {
        r.engine().Destroy(*bRef);
        r.on.erase("Update");
    };
    // LateUpdate comes after the Destroy in the same frame, so this looks at B in the time between
    // being marked and being flushed.
    a->on["LateUpdate"] = [&](Recorder& r) {
        r.on.erase("LateUpdate");
        Journal::Mark(bRef && childRef && childRecorder && bRef->destroying() ? "B destroying"
                                                                              : "B gone early");
    };
    engine.Step(kFrame);

    // B's own LateUpdate no longer runs once it is being destroyed.
    EXPECT_EQ(Journal::Get().lines, (Lines{"A.LateUpdate", "B destroying", "B.OnDisable", "B.OnDestroy",
                                           "BC.OnDisable", "BC.OnDestroy"}));
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childRecorder);
    EXPECT_EQ(engine.Find("BC"), nullptr);
    // Only A remains: the child has been removed along with B.
    EXPECT_EQ(engine.objectCount(), 1u);
}

// Between Destroy and the end of the frame the two views differ: a Ref to the component still
// holds, while GetComponents already leaves it out.
TEST(Engine, DestroyedComponentReadsNullAfterTheFrameAndItsObjectLivesOn) {
    Journal::Reset({"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI"});
    Engine engine;
    GameObject& o = engine.CreateObject("O");
    auto* kept = o.AddComponent<Recorder>();
    auto* gone = o.AddComponent<Recorder>();
    const Ref<Recorder> ref(gone);
    // A Ref to the base type must go null too, not only one of the component's own type.
    const Ref<Component> asComponent(gone);
    engine.Step(kFrame);

    engine.Destroy(*gone);
    EXPECT_TRUE(ref);
    EXPECT_EQ(o.GetComponents<Recorder>(), std::vector<Recorder*>{kept});
    engine.Step(kFrame);

    EXPECT_EQ(Journal::Get().lines, (Lines{"O.OnDisable", "O.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(asComponent);
    EXPECT_EQ(o.components().size(), 1u);
    EXPECT_TRUE(Ref<Recorder>(kept));
}

// The delay counts scaled time. Ten frames of half a second at scale 0 add nothing to it; after
// that two frames of 0.5 s make up the one second, and the object goes in the second of them.
TEST(Engine, DelayedDestroyWaitsForGameTime) {
    Journal::Reset();
    Engine engine;
    const Ref<GameObject> o(&engine.CreateObject("O"));
    engine.Destroy(*o, 1.0f);

    engine.time().timeScale = 0;
    engine.RunFrames(10, 0.5f);
    EXPECT_TRUE(o);
    engine.time().timeScale = 1;
    engine.Step(0.5f);
    EXPECT_TRUE(o);
    engine.Step(0.5f);
    EXPECT_FALSE(o);
}

// Content folder for the scene tests. The build list gives Boot index 0 and Menu index 1; Broken
// is written as a file but is not in the list. Each test declares it ahead of its engines, so it
// is destroyed after them.
class SceneContent {
public:
    SceneContent() {
        // The scenes name their component by the text "Recorder", so the type is registered before
        // an engine builds one.
        RegisterTypes<Recorder>();
        // nlohmann::json reads a braced list of pairs that start with a string as an object, so
        // the lists are marked with Json::array to stay arrays.
        const Json recorder = Json::array({{{"type", "Recorder"}}});
        files.Build({"Boot", "Menu"});
        files.Scene("Boot", Json::array({{{"name", "Keeper"}, {"components", recorder}},
                                         {{"name", "Stuff"},
                                          {"components", recorder},
                                          {"children", Json::array({{{"name", "StuffChild"}}})}}}));
        files.Scene("Menu", Json::array({{{"name", "MenuRoot"}, {"components", recorder}}}));
        // Cut off in the middle of the array: the file can be found and opened, but not parsed.
        files.WriteText("scenes/Broken.json", "{\"objects\": [");
    }
    test::TempContent files;
};

// Loads Boot by name, then Menu by index. Keeper is marked to survive in between, so the second
// load destroys Stuff with its child and leaves Keeper untouched, without a second Awake.
TEST(Engine, LoadsScenesByNameAndBuildIndexKeepingSurvivors) {
    SceneContent content;
    Journal::Reset({"Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI"});
    Engine engine(EngineDef{.contentDir = content.files.dir()});
    GameObject& listener = engine.CreateObject("Listener");
    // Without this the listener would belong to what a scene load clears away, and it has to hear
    // both loads.
    engine.DontDestroyOnLoad(listener);
    engine.sceneLoaded.Subscribe(listener, [&engine](const Scene& s) {
        // Looking for Keeper inside the callback shows whether the objects of the scene can
        // already be found when the event is raised.
        Journal::Mark("loaded " + s.name + " #" + std::to_string(s.buildIndex) +
                      (engine.Find("Keeper") ? " with Keeper" : ""));
    });

    engine.LoadScene("Boot");
    EXPECT_EQ(engine.activeScene().name, "");  // applied at the end of the frame
    engine.Step(kFrame);
    EXPECT_EQ(engine.activeScene().name, "Boot");
    GameObject* keeper = engine.Find("Keeper");
    ASSERT_NE(keeper, nullptr);
    engine.DontDestroyOnLoad(*keeper);
    Journal::Mark("|");

    engine.LoadScene(1);
    engine.Step(kFrame);

    // The event comes once the whole scene is awake and enabled.
    EXPECT_EQ(Journal::Get().lines,
              (Lines{"Keeper.Awake", "Keeper.OnEnable", "Stuff.Awake", "Stuff.OnEnable",
                     "loaded Boot #0 with Keeper", "|", "Stuff.OnDisable", "Stuff.OnDestroy",
                     "MenuRoot.Awake", "MenuRoot.OnEnable", "loaded Menu #1 with Keeper"}));
    EXPECT_EQ(engine.activeScene().name, "Menu");
    EXPECT_EQ(engine.activeScene().buildIndex, 1);
    // The same address as before: Keeper has been kept, not built anew.
    EXPECT_EQ(engine.Find("Keeper"), keeper);
    EXPECT_NE(engine.Find("Listener"), nullptr);
    EXPECT_EQ(engine.Find("Stuff"), nullptr);
    EXPECT_EQ(engine.Find("StuffChild"), nullptr);
}

// A refused request must leave everything as it was: the active scene, its objects and the count
// of load events.
TEST(Engine, KeepsTheCurrentSceneWhenTheAskedOneCannotBeLoaded) {
    struct Case {
        // Holds either kind of argument, so that one table covers both overloads of LoadScene.
        std::variant<std::string, int> scene;
        const char* log;
    };
    // The path in the second row would lead to the existing Boot file if it were simply joined to
    // the scenes folder, so it must be refused as a name. Index 2 is one past the two scenes of
    // the build list and -1 is below it.
    const Case cases[] = {
        {std::string("Nowhere"), "Scene 'Nowhere' couldn't be loaded"},
        {std::string("../scenes/Boot"), "Scene '../scenes/Boot' couldn't be loaded"},
        {2, "Scene with build index 2 couldn't be loaded"},
        {-1, "Scene with build index -1 couldn't be loaded"},
    };
    SceneContent content;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        Engine engine(EngineDef{.contentDir = content.files.dir()});
        engine.LoadScene("Menu");
        engine.Step(kFrame);
        // Clears the Awake and OnEnable of the first load. Menu came in at the end of that frame,
        // so its Start is still due, and Start and Update in the next frame show that the scene
        // carries on.
        Journal::Reset({"FixedUpdate", "LateUpdate", "OnGUI"});
        int loads = 0;
        GameObject& listener = engine.CreateObject("Listener");
        // Subscribed after Menu has loaded, so any event counted here would come from the refused
        // request.
        engine.sceneLoaded.Subscribe(listener, [&loads](const Scene&) { ++loads; });

        if (const int* index = std::get_if<int>(&c.scene))
            engine.LoadScene(*index);
        else
            engine.LoadScene(std::get<std::string>(c.scene));
        engine.Step(kFrame);

        EXPECT_TRUE(engine.log().Contains(c.log));
        EXPECT_EQ(engine.activeScene().name, "Menu");
        EXPECT_NE(engine.Find("MenuRoot"), nullptr);
        EXPECT_EQ(Journal::Get().lines, (Lines{"MenuRoot.Start", "MenuRoot.Update"}));
        EXPECT_EQ(loads, 0);
    }
}

// Here the scene is found but its file cannot be parsed, so the failure comes later than for an
// unknown name. It leaves two log lines, one for the file and one for the scene, and raises no
// event.
TEST(Engine, DoesNotReportAnUnreadableSceneAsLoaded) {
    SceneContent content;
    Engine engine(EngineDef{.contentDir = content.files.dir()});
    int loads = 0;
    GameObject& listener = engine.CreateObject("Listener");
    // Keeps the listener alive through the attempt, so that a count of zero cannot come from its
    // having been destroyed.
    engine.DontDestroyOnLoad(listener);
    engine.sceneLoaded.Subscribe(listener, [&loads](const Scene&) { ++loads; });

    engine.LoadScene("Broken");
    engine.Step(kFrame);

    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(engine.log().Contains("Broken.json: not valid JSON"));
    EXPECT_TRUE(engine.log().Contains("Scene 'Broken' couldn't be built"));
}

// Posted messages wait in a queue until the next step and are then delivered in the order of
// posting. Without a target name they go to the object called NativeHost::kReceiver. The last two
// cannot be delivered, one for want of the object and one for want of the method; each is logged.
TEST(Engine, DeliversNativeAnswersBetweenFramesToTheReceiver) {
    Journal::Reset({"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI"});
    Engine engine;
    engine.CreateObject(NativeHost::kReceiver).AddComponent<Recorder>();
    engine.CreateObject("Shop").AddComponent<Recorder>();
    engine.native().Post("Say", "1");
    engine.native().Post("Count", "12", "Shop");
    engine.native().Post("Ping", "", "Nobody");
    engine.native().Post("Nope", "");
    EXPECT_TRUE(Journal::Get().lines.empty());  // nothing before the next frame

    engine.Step(kFrame);

    EXPECT_EQ(Journal::Get().lines, (Lines{"ClientIdeMessage.Say:1", "Shop.Count:12"}));
    EXPECT_TRUE(engine.log().Contains("native message Ping dropped: no active object named Nobody"));
    EXPECT_TRUE(engine.log().Contains("SendMessage Nope has no receiver! (ClientIdeMessage)"));
}

}  // namespace
}  // namespace vm
