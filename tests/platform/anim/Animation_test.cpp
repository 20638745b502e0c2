// Legacy clip animation through the engine's frame: play, cross-fade, stop, what each wrap mode
// does at the clip's end, states switched off by hand, and the default clip from content.
#include "platform/anim/Animation.h"

#include "platform/content/Content.h"
#include "platform/content/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// Plays clips on a single object and steps the engine by hand, reading back each state's time,
// weight and playing flag. Time advances by frame step times speed, so expected values follow from
// counting frames. A quarter of a second is exact in binary floating point, as are its sums here,
// which is why the tests can compare floats with EXPECT_EQ. Most tests share a scene of three
// clips set up in code, while the last loads its clips from a content file.
constexpr float kFrame = 0.25f;

// The scene names no default clip, so nothing plays until a test asks for it.
struct AnimationScene {
    Engine engine;
    Animation* anim = nullptr;

    AnimationScene() {
        anim = engine.CreateObject("Npc").AddComponent<Animation>();
        anim->AddClip({.name = "Idle1", .length = 1, .wrapMode = WrapMode::Loop});
        anim->AddClip({.name = "Duck", .length = 1, .wrapMode = WrapMode::Once});
        anim->AddClip({.name = "MOVE", .length = 2, .wrapMode = WrapMode::Loop});
    }
    void Frames(int n = 1) { engine.RunFrames(n, kFrame); }
};

// Three frames reach 0.75 s of a one-second clip, and two more make 1.25 s. The raw time keeps
// counting past the end, while poseTime folds it into the clip: Loop gives 1.25 - 1 = 0.25,
// PingPong runs back to 2 - 1.25 = 0.75, and ClampForever stays at 1.
TEST(Animation, EachWrapModeAtTheEndOfTheClip) {
    struct Case {
        WrapMode mode;
        bool playing;
        float time;
        float pose;
    };
    const Case cases[] = {
        {WrapMode::Once, false, 0, 0},  // stops and rewinds
        {WrapMode::Loop, true, 1.25f, 0.25f},
        {WrapMode::PingPong, true, 1.25f, 0.75f},
        {WrapMode::ClampForever, true, 1.25f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        AnimationScene s;
        s.anim->AddClip({.name = "Clip", .length = 1, .wrapMode = c.mode});
        ASSERT_TRUE(s.anim->Play("Clip"));
        s.Frames(3);
        EXPECT_TRUE(s.anim->IsPlaying("Clip")) << "before its end every clip plays";
        s.Frames(2);
        const AnimationState* st = (*s.anim)["Clip"];
        EXPECT_EQ(s.anim->IsPlaying("Clip"), c.playing);
        EXPECT_EQ(s.anim->isPlaying(), c.playing);
        EXPECT_EQ(st->time, c.time);
        EXPECT_EQ(st->poseTime(), c.pose);
    }
}

TEST(Animation, PlaySwitchesAbruptlyAndStopRewinds) {
    AnimationScene s;
    s.anim->Play("Idle1");
    s.Frames(2);
    s.anim->Play("Idle1");
    EXPECT_EQ((*s.anim)["Idle1"]->time, 0.5f) << "playing what plays carries on";

    s.anim->Play("MOVE");
    EXPECT_FALSE(s.anim->IsPlaying("Idle1"));
    EXPECT_EQ((*s.anim)["Idle1"]->time, 0) << "the clip stopped by Play is rewound";
    EXPECT_EQ((*s.anim)["MOVE"]->weight, 1);
    s.Frames(3);
    // Three frames are 0.75 s of a two-second clip: 0.75 / 2 = 0.375.
    EXPECT_EQ((*s.anim)["MOVE"]->normalizedTime(), 0.375f);

    s.anim->Stop("MOVE");
    EXPECT_FALSE(s.anim->isPlaying());
    EXPECT_EQ((*s.anim)["MOVE"]->time, 0);

    s.anim->Play("Duck");
    // Four frames reach exactly 1 s, Duck's length, which is enough for a Once clip to end.
    s.Frames(4);
    EXPECT_FALSE(s.anim->IsPlaying("Duck"));
    s.anim->Play("Duck");
    s.Frames();
    EXPECT_EQ((*s.anim)["Duck"]->time, 0.25f) << "a clip that ended plays again from its start";
    s.anim->Stop();
    EXPECT_FALSE(s.anim->isPlaying());
}

TEST(Animation, CrossFadeBlendsTheWeightsThenStopsTheSilentClip) {
    AnimationScene s;
    s.anim->Play("Idle1");
    s.Frames();
    // Over a fade of 0.5 s each frame shifts the weights by 0.25 / 0.5 = 0.5. After one frame both
    // clips stand at half, and after the second the old clip is silent and stops. The new clip's
    // time runs during the fade, so it ends at 0.5.
    s.anim->CrossFade("MOVE", 0.5f);
    EXPECT_TRUE(s.anim->IsPlaying("MOVE"));
    EXPECT_EQ((*s.anim)["MOVE"]->time, 0);
    s.Frames();
    EXPECT_EQ((*s.anim)["MOVE"]->weight, 0.5f);
    EXPECT_EQ((*s.anim)["Idle1"]->weight, 0.5f);
    EXPECT_TRUE(s.anim->IsPlaying("Idle1"));
    s.Frames();
    EXPECT_EQ((*s.anim)["MOVE"]->weight, 1);
    EXPECT_FALSE(s.anim->IsPlaying("Idle1"));
    EXPECT_EQ((*s.anim)["MOVE"]->time, 0.5f);

    s.anim->CrossFade("Duck", 0);
    EXPECT_FALSE(s.anim->IsPlaying("MOVE")) << "no fade time plays at once";
}

TEST(Animation, ASwitchedOffStateHoldsItsTimeAndADisabledComponentHoldsAll) {
    AnimationScene s;
    s.anim->Play("MOVE");
    s.Frames(2);
    AnimationState* move = (*s.anim)["MOVE"];
    // One frame at triple speed adds 0.75 to the 0.5 already played, giving 1.25.
    move->speed = 3;
    s.Frames();
    EXPECT_EQ(move->time, 1.25f);
    move->enabled = false;
    s.Frames(2);
    EXPECT_FALSE(s.anim->IsPlaying("MOVE"));
    EXPECT_EQ(move->time, 1.25f);

    move->enabled = true;
    s.anim->SetEnabled(false);
    s.Frames(2);
    EXPECT_EQ(move->time, 1.25f);
    s.anim->SetEnabled(true);
    s.Frames();
    // The held 1.25 plus 0.75 is 2.0, with no catching up for the frames spent disabled. That
    // equals the clip's length, and the looping state reports it unwrapped.
    EXPECT_EQ(move->time, 2.0f);
}

// Both Play and CrossFade ask for the missing clip, yet the log keeps one line for its name.
// Looking a state up by an unknown name gives null, so callers must check before using it.
TEST(Animation, UnknownClipsAreLoggedOnce) {
    AnimationScene s;
    EXPECT_FALSE(s.anim->Play("Sitidle"));
    EXPECT_FALSE(s.anim->Play("Sitidle"));
    s.anim->CrossFade("Sitidle");
    EXPECT_EQ((*s.anim)["Sitidle"], nullptr);
    EXPECT_FALSE(s.anim->Play()) << "no default clip";
    EXPECT_EQ(s.engine.log().Count("no clip 'Sitidle'"), 1u);
    EXPECT_FALSE(s.anim->isPlaying());
}

TEST(Animation, ContentClipsAndTheDefaultClipPlayAutomatically) {
    // Declared before the engine, so it is destroyed after it and the content outlives its user.
    test::TempContent content;
    content.Write("resources/Spider.json",
                  {{"name", "Spider"},
                   {"components",
                    {{{"type", "Animation"},
                      {"fields",
                       {{"clip", "MOVE"},
                        {"wrapMode", "Loop"},
                        {"clips",
                         {{{"name", "MOVE"}, {"length", 2}},
                          {{"name", "deathNormal"}, {"length", 1.5}, {"wrapMode", "Once"}}}}}}}}}});
    // The file names its component by the string "Animation", so the types are registered before
    // anything is instantiated from it.
    RegisterPlatformTypes();
    Engine engine(EngineDef{.contentDir = content.dir()});
    GameObject* spider = engine.content().Instantiate("Spider");
    ASSERT_NE(spider, nullptr);
    auto* anim = spider->GetComponent<Animation>();
    // The "clip" field picks MOVE out of the list and does not add a third clip.
    ASSERT_EQ(anim->GetClipCount(), 2);
    // Nine frames are 2.25 s, past MOVE's two seconds. MOVE has no wrap mode of its own, so still
    // playing shows that the component's Loop was applied.
    engine.RunFrames(9, kFrame);
    EXPECT_TRUE(anim->IsPlaying("MOVE")) << "the default clip takes the component's wrap mode";
    anim->Play("deathNormal");
    // Six frames are exactly the 1.5 s of deathNormal, whose own Once overrides the component's
    // Loop and lets it end.
    engine.RunFrames(6, kFrame);
    EXPECT_FALSE(anim->isPlaying());
}

}  // namespace
}  // namespace vm
