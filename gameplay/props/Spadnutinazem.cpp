/*
 * Waits for one hard landing, reacts to it and then removes itself. Awake schedules nacteni to
 * link the cat in single player, while in multiplayer collisions with players do so. A landing
 * above kFallSpeed goes to the cat as a monitor or a reward, depending on the mode, and a
 * television also messages its own object in both modes.
 */
#include "gameplay/props/Spadnutinazem.h"

#include "gameplay/cat/CatControl.h"
#include "gameplay/cat/NetworkedCatRewards.h"
#include "gameplay/props/PropLinks.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/Rigidbody.h"

#include <glm/geometric.hpp>

namespace vm {

void Spadnutinazem::Describe(TypeBuilder<Spadnutinazem>& t) {
    t.field("kocka", &Spadnutinazem::kocka).field("tv", &Spadnutinazem::tv);
    t.op("nacteni", &Spadnutinazem::nacteni);
}

// Range leaves out its upper end, so the delay is either 0 or 1 seconds.
void Spadnutinazem::Awake() {
    if (engine().activeScene().name == "MainMenu") return;
    // Spread the links of many objects over two frames' worth of time.
    Invoke("nacteni", static_cast<float>(engine().random().Range(0, 2)));
}

void Spadnutinazem::nacteni() {
    if (IsSinglePlayer(engine()) && !kocka) kocka = FindPlayerCat(engine());
    rb = gameObject().GetComponent<Rigidbody>();
}

void Spadnutinazem::OnCollisionEnter(const Collision& collision) {
    if (destroying()) return;  // reacted earlier in this frame; the removal comes at its end
    const bool single = IsSinglePlayer(engine());
    // Even a soft bump records the player, so a later hard fall is credited to whoever touched the
    // object last.
    if (!single && collision.gameObject && collision.gameObject->CompareTag("Player"))
        if (CatControl* cat = CatOf(*collision.gameObject)) kocka = cat;
    if (!(glm::length(collision.relativeVelocity) > kFallSpeed)) return;
    dir = collision.relativeVelocity;
    if (single) {
        if (engine().activeScene().name == kMonitorScene && StartsWith(gameObject().name, kMonitorPrefix) &&
            !done) {
            done = true;
            if (kocka) kocka->rozbitMonitor();
        }
    } else if (kocka) {
        if (NetworkedCatRewards* net = NetworkedCatOf(*kocka)) tv ? net->odmenaTV() : net->odmena();
    }
    if (tv) {
        gameObject().SendMessage("a1", {}, false);
        gameObject().SendMessage("rozbitaTVevent");
    }
    // Only this component goes; the fallen object itself stays in the level.
    engine().Destroy(*this);
}

}  // namespace vm
