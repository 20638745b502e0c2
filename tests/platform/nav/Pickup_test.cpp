// Loose objects sound when they land hard enough, louder for harder landings, not again within
// the cooldown, and never once their pickup component is disabled.
#include "platform/nav/Pickup.h"

#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioBackend.h"
#include "tests/platform/physics/PhysicsScene.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::AddBody;
using test::MakeBox;
using test::MakeFloor;

// Drops a box onto a floor in a running engine and reads back from the null audio backend what its
// Pickup played. Clip makes the short sound, whose name the backend records with the volume. Plays
// collect as frames run, so a test runs the engine before it looks at them.
std::shared_ptr<const AudioClip> Clip(const std::string& name) {
    AudioClip clip;
    clip.name = name;
    clip.frequency = 1000;
    clip.samples.assign(200, 100);
    return std::make_shared<const AudioClip>(std::move(clip));
}

TEST(Pickup, SoundsOnlyForLandingsHardEnoughAndLouderForHarderOnes) {
    struct Case {
        const char* name;
        float dropHeight;  // of the box's bottom above the floor
        bool enabled;
        bool sounds;
    };
    const Case cases[] = {
        {"set down gently", 0.05f, true, false},
        {"dropped from a shelf", 1.5f, true, true},
        {"dropped from high up", 4.0f, true, true},
        {"pickup switched off", 4.0f, false, false},
    };
    // Carried from case to case, so the cases that sound must stay in order of rising height.
    float previousVolume = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        auto& backend = dynamic_cast<NullAudioBackend&>(engine.audio().backend());
        MakeFloor(engine);
        GameObject& cup = MakeBox(engine, "Cup", glm::vec3(0, 0.25f + c.dropHeight, 0), glm::vec3(0.5f));
        AddBody(cup);
        auto* pickup = cup.AddComponent<Pickup>();
        pickup->dropSounds = {Clip("Sounds/Drop")};
        // With gravity at 9.81, falls of 0.05, 1.5 and 4 land at about 1, 5.4 and 8.9. Only the
        // first is below 1.5, and none reaches 20, which leaves the volume room to rise.
        pickup->minImpactSpeed = 1.5f;
        pickup->fullVolumeSpeed = 20;
        pickup->SetEnabled(c.enabled);
        engine.RunFor(1.5f);
        ASSERT_EQ(!backend.plays().empty(), c.sounds);
        if (!c.sounds) continue;
        EXPECT_EQ(backend.plays().front().clip, "Sounds/Drop");
        EXPECT_GT(backend.plays().front().volume, previousVolume);
        previousVolume = backend.plays().front().volume;
    }
}

TEST(Pickup, ARattleWithinTheCooldownSoundsOnce) {
    Engine engine;
    auto& backend = dynamic_cast<NullAudioBackend&>(engine.audio().backend());
    MakeFloor(engine);
    GameObject& cup = MakeBox(engine, "Cup", glm::vec3(0, 3, 0), glm::vec3(0.5f));
    AddBody(cup);
    auto* pickup = cup.AddComponent<Pickup>();
    pickup->dropSounds = {Clip("Sounds/Drop")};
    pickup->cooldown = 100;
    // Three separate falls from rest take 3.6 seconds in all, far inside the cooldown of 100, so
    // only the first landing may sound.
    for (int i = 0; i < 3; ++i) {
        cup.transform().localPosition = {0, 3, 0};
        cup.GetComponent<Rigidbody>()->velocity = glm::vec3(0);
        engine.RunFor(1.2f);
    }
    EXPECT_EQ(backend.plays().size(), 1u);
}

}  // namespace
}  // namespace vm
