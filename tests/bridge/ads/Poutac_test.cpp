// The teaser rotation over successive starts, dismissed teasers, the every-third-start skip and
// the store keys; and the music player that survives scene loads.
#include "bridge/ads/MusicPlayer.h"
#include "bridge/ads/Poutac.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/store/MemoryStore.h"

#include <gtest/gtest.h>

#include <memory>

namespace vm {
namespace {

/// One start of the scene holding the teasers, on a store kept between starts.
struct Start {
    // The engine reads and writes a store it does not own. Tests declare that store before any
    // Start, so it outlives them all.
    Engine engine;
    Poutac* poutac = nullptr;
    GameObject* area = nullptr;
    std::vector<GameObject*> teasers;

    Start(KeyValueStore& kept, int count, bool showCurrent = false) : engine(Def(kept)) {
        // Inactive while the fields are set, as content sets them before the component wakes.
        area = &engine.CreateObject("Teasers");
        area->SetActive(false);
        // The teasers are children of the area, so hiding the area hides them all. Their order
        // here is the order of the teaser numbers in the store keys.
        for (int i = 0; i < count; ++i) teasers.push_back(&engine.CreateObject("Teaser", &area->transform()));
        poutac = area->AddComponent<Poutac>();
        poutac->showCurrent = showCurrent;
        for (GameObject* t : teasers) poutac->poutac.push_back(t);
        area->SetActive(true);
        // Runs the start logic but not the work that waits a second. Tests that need the latter
        // call RunFor themselves.
        engine.RunFrames(1);
    }
    // Static because it is called while `engine` is being initialised, before the other members
    // exist.
    static EngineDef Def(KeyValueStore& kept) {
        EngineDef def;
        def.store = std::make_unique<ForwardingStore>(kept);
        return def;
    }
    /// A store that writes through to the one kept between starts.
    struct ForwardingStore : KeyValueStore {
        explicit ForwardingStore(KeyValueStore& s) : s(s) {}
        KeyValueStore& s;
        int GetInt(const std::string& k, int f) const override { return s.GetInt(k, f); }
        float GetFloat(const std::string& k, float f) const override { return s.GetFloat(k, f); }
        std::string GetString(const std::string& k, const std::string& f) const override {
            return s.GetString(k, f);
        }
        void SetInt(const std::string& k, int v) override { s.SetInt(k, v); }
        void SetFloat(const std::string& k, float v) override { s.SetFloat(k, v); }
        void SetString(const std::string& k, const std::string& v) override { s.SetString(k, v); }
        bool HasKey(const std::string& k) const override { return s.HasKey(k); }
        void DeleteKey(const std::string& k) override { s.DeleteKey(k); }
        void DeleteAll() override { s.DeleteAll(); }
        bool Save() override { return s.Save(); }
    };
};

TEST(Poutac, FirstStartMakesTeaserZeroCurrentAndStartsTheRotationASecondLater) {
    MemoryStore store;
    store.SetString("FirstStartGame", "old");
    store.SetInt("vypnout1", 1);  // dismissed in an earlier installation's data
    Start s(store, 3);
    EXPECT_TRUE(s.poutac->reset);
    EXPECT_EQ(s.poutac->Index, 0);
    EXPECT_EQ(store.GetInt("FirstStart"), 1);
    EXPECT_FALSE(store.HasKey("FirstStartGame"));
    EXPECT_EQ(store.GetInt("vypnout1"), 0);
    // Still 0 right after the start and 1 once a second has passed. Later starts rotate only after
    // this change, so tests of the rotation let their first start run for 1.1 seconds.
    EXPECT_EQ(store.GetInt("poutac"), 0);
    s.engine.RunFor(1.1f);
    EXPECT_EQ(store.GetInt("poutac"), 1);
    EXPECT_TRUE(s.area->activeSelf());
}

TEST(Poutac, StartsCycleThroughTwoShowingStartsAndOneWithout) {
    MemoryStore store;
    {
        Start first(store, 3);
        first.engine.RunFor(1.1f);
    }
    struct Expect {
        int cycle;
        bool shown;
        int index;
    };
    // indexNahoda 1, 2, 0, 1, 2, 0; the starts with 2 show nothing and do not move "index".
    const Expect starts[] = {{1, true, 1}, {2, false, 1}, {0, true, 2},
                             {1, true, 0}, {2, false, 0}, {0, true, 1}};
    // With three teasers the index goes from 0 to 1, stays there over the skipped start, goes to
    // 2, wraps to 0, stays again and goes on to 1. Six starts thus cover both the wrap and two
    // full cycles.
    for (const Expect& e : starts) {
        SCOPED_TRACE(testing::Message() << "indexNahoda " << e.cycle);
        Start s(store, 3);
        EXPECT_FALSE(s.poutac->reset);
        EXPECT_EQ(store.GetInt("indexNahoda"), e.cycle);
        EXPECT_EQ(s.area->activeSelf(), e.shown);
        EXPECT_EQ(store.GetInt("index"), e.index);
        // A start that shows nothing does not pick a teaser, so the component's Index is compared
        // only on showing starts.
        if (e.shown) {
            EXPECT_EQ(s.poutac->Index, e.index);
        }
    }
}

TEST(Poutac, DismissedTeasersAreSkipped) {
    struct Case {
        const char* what;
        std::vector<int> dismissed;
        int storedIndex;
        int expected;
    };
    // The search moves on from the stored index and ends at the last teaser, number 3. From 1 with
    // 2 and 3 dismissed it runs past the end and takes 0. The last row shows that 0 is then taken
    // even if it is dismissed itself.
    const Case cases[] = {
        {"advancing from 0 over dismissed 1 lands on 2", {1}, 0, 2},
        {"a run of dismissed teasers is skipped at once", {1, 2}, 0, 3},
        {"past the end it starts over at 0", {2, 3}, 1, 0},
        {"a dismissed first teaser is not skipped after the wrap", {0, 3}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStore store;
        // These keys stand for a store whose rotation already runs, so the case needs no earlier
        // starts.
        store.SetInt("FirstStart", 1);
        store.SetInt("poutac", 1);
        store.SetInt("indexNahoda", 0);  // this start is a showing one
        store.SetInt("index", c.storedIndex);
        for (int d : c.dismissed) store.SetInt("vypnout" + std::to_string(d), 1);
        Start s(store, 4);
        EXPECT_EQ(s.poutac->Index, c.expected);
        EXPECT_EQ(store.GetInt("index"), c.expected);
    }
}

TEST(Poutac, DismissingHidesTheAreaASecondLaterAndForGood) {
    MemoryStore store;
    {
        Start first(store, 2);
        first.engine.RunFor(1.1f);
    }
    {
        Start s(store, 2, true);  // indexNahoda 1: teaser 1 shows
        ASSERT_EQ(s.poutac->Index, 1);
        EXPECT_TRUE(s.teasers[1]->activeSelf());
        EXPECT_FALSE(s.teasers[0]->activeSelf());
        s.poutac->Odkliknuto();
        EXPECT_EQ(store.GetInt("vypnout1"), 1);
        // The two runs, 0.5 and then 1.1 seconds in total, lie on either side of the one-second
        // delay.
        s.engine.RunFor(0.5f);
        EXPECT_TRUE(s.area->activeSelf());
        s.engine.RunFor(0.6f);
        EXPECT_FALSE(s.area->activeSelf());
    }
    { Start skip(store, 2); }  // indexNahoda 2
    {
        Start s(store, 2, true);  // teaser 1 would be next: skipped, 0 shows
        EXPECT_EQ(s.poutac->Index, 0);
        EXPECT_TRUE(s.teasers[0]->activeSelf());
        // No time passes after this call. The mark is stored at once and only the hiding waits, so
        // the next start already knows of it.
        s.poutac->Odkliknuto();
    }
    // indexNahoda goes from 0 to 1, which is a showing start, so the area is hidden because both
    // teasers are dismissed and not because this start is skipped.
    Start all(store, 2);
    EXPECT_FALSE(all.area->activeSelf());
    EXPECT_TRUE(all.engine.log().Contains("vypnuto"));
}

TEST(Poutac, NextTeaserAndTheBackKey) {
    MemoryStore store;
    {
        Start first(store, 3);
        first.engine.RunFor(1.1f);
    }
    store.SetInt("vypnout2", 1);
    Start s(store, 3, true);
    ASSERT_EQ(s.poutac->Index, 1);
    s.poutac->NextReklama();  // 2 is dismissed: round to 0
    EXPECT_EQ(s.poutac->Index, 0);
    EXPECT_FALSE(s.teasers[1]->activeSelf());
    EXPECT_TRUE(s.teasers[0]->activeSelf());
    // The back key moves on just as NextReklama does, here from 0 to 1. It takes a frame for the
    // component to see the key.
    Input::Of(s.engine).SetKey(KeyCode::Escape, true);
    s.engine.RunFrames(1);
    EXPECT_EQ(s.poutac->Index, 1);
}

TEST(Poutac, StoreValuesOutOfRangeAreDefaultedWithALine) {
    MemoryStore store;
    store.SetInt("FirstStart", 1);
    store.SetInt("poutac", 1);
    // Outside the cycle of 0, 1 and 2. The start must still end on 1, a showing value, and the
    // index 40 must end on teaser 0 of the three.
    store.SetInt("indexNahoda", 7);
    store.SetInt("index", 40);
    Start s(store, 3);
    EXPECT_EQ(store.GetInt("indexNahoda"), 1);
    EXPECT_EQ(s.poutac->Index, 0);
    EXPECT_TRUE(s.engine.log().Contains("stored indexNahoda 7"));
    EXPECT_TRUE(s.engine.log().Contains("stored index 40"));
}

TEST(Poutac, AmazonBuildDoesNothing) {
    Engine engine;
    GameObject& area = engine.CreateObject("Teasers");
    // Built by hand because Start has no way to set `amazon`, which must be in place before the
    // component wakes.
    area.SetActive(false);
    Poutac* p = area.AddComponent<Poutac>();
    p->amazon = true;
    p->poutac.push_back(&engine.CreateObject("T"));
    area.SetActive(true);
    // Longer than the one-second delay, so late work would show up too. An ordinary first start
    // writes "FirstStart", so its absence means the start logic was left out.
    engine.RunFor(1.5f);
    EXPECT_FALSE(engine.store().HasKey("FirstStart"));
    p->NextReklama();
    EXPECT_TRUE(area.activeSelf());
}

struct MusicGame {
    Engine engine{EngineDef{.contentDir = VELMORA_SOURCE_DIR "/content"}};
    MusicPlayer* Add() {
        GameObject& o = engine.CreateObject("MusicPlayer");
        // Kept inactive until the clips are in the list, so the player does not wake without them.
        o.SetActive(false);
        o.AddComponent<AudioSource>();
        auto* player = o.AddComponent<MusicPlayer>();
        for (const char* clip : {"Sounds/BGM", "Sounds/Button", "Sounds/Win", "Sounds/Lost", "Sounds/FDBtn",
                                 "Sounds/BGM", "Sounds/Win"})
            player->klipy.push_back(engine.audio().LoadClip(clip));
        o.SetActive(true);
        return player;
    }
    // Counts the plays recorded by the null backend. The cast to a reference throws if the engine
    // runs on another backend.
    std::size_t Plays() { return dynamic_cast<NullAudioBackend&>(engine.audio().backend()).plays().size(); }
};

TEST(MusicPlayer, OnePlayerSurvivesSceneLoadsAndStartsANewTrackOnEach) {
    MusicGame g;
    MusicPlayer* first = g.Add();
    g.engine.RunFrames(2);
    ASSERT_EQ(MusicPlayer::Instance(), first);
    const std::size_t afterStart = g.Plays();
    EXPECT_GE(afterStart, 1u);
    g.engine.LoadScene("MainMenu");
    g.engine.RunFrames(2);
    EXPECT_EQ(MusicPlayer::Instance(), first);
    EXPECT_GT(g.Plays(), afterStart);  // a new track at once, the running one cut

    g.Add();  // a second player, as the next scene would bring
    g.engine.RunFrames(2);
    EXPECT_EQ(MusicPlayer::Instance(), first);
    // Counts the players as well, since a duplicate could remain in the scene while Instance()
    // still returns the first.
    EXPECT_EQ(g.engine.FindObjectsOfType<MusicPlayer>(true).size(), 1u);
}

TEST(MusicPlayer, AdvertisementMarkLastsTwoMinutes) {
    MusicGame g;
    MusicPlayer* p = g.Add();
    g.engine.RunFrames(1);
    p->reklama();
    EXPECT_TRUE(p->Reklama);
    g.engine.RunFor(60);
    p->reklama();  // while set, further calls change nothing
    // Now 121 seconds after the first call. Had the second call restarted the two minutes, the
    // mark would last until 180 seconds and still be set here.
    g.engine.RunFor(61);
    EXPECT_FALSE(p->Reklama);
}

}  // namespace
}  // namespace vm
