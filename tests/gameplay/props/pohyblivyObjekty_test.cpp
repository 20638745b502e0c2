// Movable objects get a nudge of (1, 1, 1) when the cat bumps into them, and only then.
#include "gameplay/props/pohyblivyObjekty.h"

#include "tests/gameplay/props/PropScene.h"

#include <gtest/gtest.h>

namespace {

TEST(pohyblivyObjekty, TheCatsBumpNudgesTheObject) {
    for (const char* tag : {"Player", "Ball"}) {
        SCOPED_TRACE(tag);
        vm::Engine engine;
        vm::GameObject& box = engine.CreateObject("Box");
        box.AddComponent<vm::BoxCollider>();
        auto* rb = box.AddComponent<vm::Rigidbody>();
        rb->useGravity = false;
        auto* nudge = box.AddComponent<vm::pohyblivyObjekty>();
        vm::GameObject& other = engine.CreateObject("Other");
        other.tag = tag;
        other.transform().localPosition = {0, 0, -10};
        engine.RunFrames(1);
        nudge->OnCollisionEnter(vm::test::Knock(other, {0, 0, 1}));
        engine.RunFrames(2);
        const bool nudged = std::string(tag) == "Player";
        // A force of 1 N on 1 kg over one 0.02 s step.
        EXPECT_NEAR(rb->velocity.x, nudged ? 0.02f : 0.0f, 1e-4f);
        EXPECT_NEAR(rb->velocity.y, nudged ? 0.02f : 0.0f, 1e-4f);
        EXPECT_NEAR(rb->velocity.z, nudged ? 0.02f : 0.0f, 1e-4f);
    }
}

}  // namespace
