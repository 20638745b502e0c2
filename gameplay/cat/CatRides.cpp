// The cat's side of the rides that need nothing beyond the cat and its HUD: reaching, mounting
// and leaving a skate, and the timed ends of the skate start-up, the carousel score window and
// the trampoline window.
#include "gameplay/cat/CatControl.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/physics/CharacterController.h"

namespace vm {

namespace {

constexpr int kSkateIn = 0;
constexpr int kSkateOut = 1;

}  // namespace

void CatControl::SkateReached(GameObject& skate) {
    ShowSkateButton(kSkateIn, true);
    if (skateObjekty.size() < 2) skateObjekty.resize(2);
    skateObjekty[1] = &skate;
    SkateName = skate.tag;
}

void CatControl::nasednoutNaSkate() {
    if (single()) {
        axisYSpeed = kSkateSpeed;
        naSkatu = true;
        ShowSkateButton(kSkateIn, false);
        ShowSkateButton(kSkateOut, true);
        if (skateObjekty.size() >= 2 && skateObjekty[0] && skateObjekty[1]) {
            skateObjekty[0]->SetActive(true);
            skateObjekty[1]->SetActive(false);
        } else {
            WarnOnce("skates", "CatControl: skateObjekty needs the cat's skate and the level's skate");
        }
    } else {
        // The networked cat mounts every copy; a level without one simply has no receiver.
        gameObject().SendMessage("Skate", {}, false);
    }
    AdShow::AdInGame();
}

void CatControl::sesednoutZeSkate() {
    if (single()) {
        axisYSpeed = kFootSpeed;
        naSkatu = false;
        if (skateObjekty.size() >= 2 && skateObjekty[0] && skateObjekty[1]) {
            skateObjekty[0]->SetActive(false);
            GameObject& skate = *skateObjekty[1];
            skate.SetActive(true);
            // Left where the cat stands, facing its way.
            const Transform& root = controller ? controller->transform() : transform();
            skate.transform().SetPosition(root.position());
            skate.transform().SetRotation(root.rotation());
        } else {
            WarnOnce("skates", "CatControl: skateObjekty needs the cat's skate and the level's skate");
        }
    } else {
        gameObject().SendMessage("SkateZesednout", {}, false);
    }
    AdShow::AdInGame();
}

void CatControl::RPCSkate() { SkateRPCStart = false; }
void CatControl::konecScoreKolotoc() { konecS = true; }
void CatControl::trampolineKonec() { trampoline = false; }

}  // namespace vm
