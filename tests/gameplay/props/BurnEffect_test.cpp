// Candle burns: three seconds after a candle touches the surface it takes the burnt material;
// anything else touching it leaves it as it is.
#include "gameplay/props/BurnEffect.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

namespace {

// For each tag a fresh engine holds a trigger surface without a material and a kinematic object
// that is moved onto it, and the surface's material is read on both sides of the three-second
// mark.
TEST(BurnEffect, ACandleScorchesTheSurfaceThreeSecondsAfterTouchingIt) {
    const vm::Material burnt{"Materials/Burnt", {0.1f, 0.1f, 0.1f, 1}};
    for (const char* tag : {"svicka", "Ball"}) {
        SCOPED_TRACE(tag);
        vm::Engine engine;
        vm::GameObject& cloth = engine.CreateObject("Tablecloth");
        auto* zone = cloth.AddComponent<vm::BoxCollider>();
        zone->isTrigger = true;
        auto* look = cloth.AddComponent<vm::MeshRenderer>();
        cloth.AddComponent<vm::BurnEffect>()->burnMat = burnt;
        vm::GameObject& candle = engine.CreateObject("Candle");
        candle.tag = tag;
        candle.transform().localPosition = {0, 5, 0};
        candle.AddComponent<vm::SphereCollider>()->radius = 0.1f;
        candle.AddComponent<vm::Rigidbody>()->isKinematic = true;
        // One frame with the candle well above the cloth, so the contact begins only after the
        // move. It then stays for 2.9 s, too short to burn, and 3.1 s, long enough.
        engine.RunFrames(1);
        candle.transform().localPosition = {0, 0.2f, 0};
        engine.RunFor(2.9f);
        EXPECT_FALSE(look->material);
        engine.RunFor(0.2f);
        EXPECT_EQ(look->material == burnt, std::string(tag) == "svicka");
    }
}

}  // namespace
