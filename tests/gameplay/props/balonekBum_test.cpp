// Balloons: a touched string lets the balloon rise for 10 s, hides it and brings it back tagged
// "Balonek" 120 s later; a burst balloon shows its burst and never comes back, also when it was
// burst while flying away. Touched colliders find their balloon two levels up.
#include "gameplay/props/balonekBum.h"

#include "platform/anim/Animation.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

namespace {

using vm::Engine;
using vm::GameObject;

// Named after the component it tests; the component itself is vm::balonekBum.
class balonekBum : public ::testing::Test {
protected:
    // The component sits on the root while only the child body is hidden, so the object that has
    // to bring the balloon back stays active. The ball and the string hang below the body, which
    // puts the root two levels above them.
    balonekBum() {
        root = &engine.CreateObject("Balloon7");
        root->tag = "Balonek";
        // The root's height of 2 does not enter the checks, which read the body's local position
        // and so start from 0.
        root->transform().localPosition = {0, 2, 0};
        body = &engine.CreateObject("skryt", &root->transform());
        ball = &engine.CreateObject("Balonek", &body->transform());
        string = &engine.CreateObject("provazek", &body->transform());
        burst = &engine.CreateObject("vybuch", &root->transform());
        burst->SetActive(false);
        anim = root->AddComponent<vm::Animation>();
        auto clip = std::make_shared<vm::AudioClip>();
        clip->name = "Sounds/Pop";
        root->AddComponent<vm::AudioSource>()->clip = clip;
        balloon = root->AddComponent<vm::balonekBum>();
        balloon->skryt = body;
        balloon->vybuch = burst;
    }

    // Call it right after a burst, as it takes the height at that moment as the one to keep. The
    // 300 s outlast a whole flight and return (10 + 120), so a leftover timer would show up; the
    // 200 s after the second touch do the same for a new flight.
    void ExpectGoneForGood() {
        const float heightAtBurst = body->transform().localPosition.y;
        engine.RunFor(300);
        EXPECT_FALSE(body->activeSelf());
        EXPECT_EQ(root->tag, "Untagged");
        EXPECT_EQ(body->transform().localPosition.y, heightAtBurst) << "a burst balloon stops rising";
        balloon->uleti();
        engine.RunFor(200);
        EXPECT_FALSE(body->activeSelf()) << "a burst balloon's string does nothing";
    }

    Engine engine;
    GameObject* root = nullptr;
    GameObject* body = nullptr;
    GameObject* ball = nullptr;
    GameObject* string = nullptr;
    GameObject* burst = nullptr;
    vm::Animation* anim = nullptr;
    vm::balonekBum* balloon = nullptr;
};

TEST_F(balonekBum, TouchedCollidersFindTheirBalloonOnTheGrandparent) {
    EXPECT_EQ(vm::balonekBum::Of(*ball), balloon);
    EXPECT_EQ(vm::balonekBum::Of(*string), balloon);
    // The body has only the root above it and the root has nothing, so the search must give null
    // when the second level up is missing.
    EXPECT_EQ(vm::balonekBum::Of(*body), nullptr);
    EXPECT_EQ(vm::balonekBum::Of(*root), nullptr);
}

TEST_F(balonekBum, AReleasedBalloonRisesHidesAndHangsAgainTaggedBalonek130SecondsLater) {
    balloon->uleti();
    engine.RunFor(5);
    EXPECT_NEAR(body->transform().localPosition.y, 5, 0.1f) << "one unit per second";
    EXPECT_FALSE(anim->enabled());
    EXPECT_EQ(root->tag, "Balonek") << "still touchable while it flies";
    // Running total: 10.1 s here, just past the hiding at 10; then 129.8 s, still hidden; then
    // 130.1 s, just past the return at 130.
    engine.RunFor(5.1f);
    EXPECT_FALSE(body->activeSelf());
    EXPECT_EQ(root->tag, "Untagged");
    // The body is already back at its starting place while hidden, not only when it shows again.
    EXPECT_EQ(body->transform().localPosition, glm::vec3(0.0f));
    engine.RunFor(119.7f);
    EXPECT_FALSE(body->activeSelf()) << "back only 120 s after hiding";
    engine.RunFor(0.3f);
    EXPECT_TRUE(body->activeSelf());
    EXPECT_EQ(root->tag, "Balonek");
    EXPECT_EQ(body->transform().localPosition, glm::vec3(0.0f)) << "it hangs where it was";
}

TEST_F(balonekBum, ABurstBalloonNeverComesBack) {
    // The cast to a reference throws if the engine runs on another backend, so the test fails here
    // instead of reading plays that were never recorded.
    auto& backend = dynamic_cast<vm::NullAudioBackend&>(engine.audio().backend());
    balloon->vybuchh();
    EXPECT_EQ(root->tag, "Untagged");
    EXPECT_FALSE(body->activeSelf());
    EXPECT_TRUE(burst->activeSelf());
    EXPECT_EQ(backend.plays().size(), 1u);
    ExpectGoneForGood();
}

// At 3 s both the hiding at 10 s and the return are still ahead. Neither may happen: even the
// hiding alone would put the body back to 0 and break the check that it keeps its height of about
// 3.
TEST_F(balonekBum, ABalloonBurstWhileFlyingAwayNeverComesBack) {
    balloon->uleti();
    engine.RunFor(3);
    balloon->vybuchh();
    EXPECT_FALSE(body->activeSelf());
    ExpectGoneForGood();
}

}  // namespace
