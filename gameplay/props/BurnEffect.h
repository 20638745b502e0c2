// A surface that scorches where a candle touches it: three seconds after a collider tagged
// "svicka" (candle) enters its trigger, its renderer takes the burnt material.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ContactHandler.h"
#include "platform/render/Material.h"

namespace vm {

class BurnEffect : public Component, public ContactHandler {
    VM_COMPONENT(BurnEffect, Component)
public:
    static void Describe(TypeBuilder<BurnEffect>& t);
    static constexpr float kBurnAfter = 3;

    Material burnMat;

    /// Gives the object's renderer the burnt material.
    void Burn();

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace vm
