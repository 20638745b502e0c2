/*
 * Swaps a renderer's material after a delay that starts when a candle enters the trigger.
 */
#include "gameplay/props/BurnEffect.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace vm {

void BurnEffect::Describe(TypeBuilder<BurnEffect>& t) {
    t.field("burnMat", &BurnEffect::burnMat);
    t.op("Burn", &BurnEffect::Burn);
}

void BurnEffect::OnTriggerEnter(Collider& other) {
    // Leaving the trigger does not cancel the delay, and a repeated entry just assigns the same
    // material again.
    if (other.gameObject().CompareTag("svicka")) Invoke("Burn", kBurnAfter);
}

void BurnEffect::Burn() {
    if (auto* renderer = gameObject().GetComponent<MeshRenderer>())
        renderer->material = burnMat;
    else
        log().Warning("BurnEffect on " + name() + " has no renderer to burn");
}

}  // namespace vm
