/*
 * Sets a list of fires alight one by one after the player first enters the trigger. OnTriggerEnter
 * starts a repeating zapal, index remembers the next fire, and the last zapal schedules vypni.
 */
#include "gameplay/props/horeni2.h"

#include "gameplay/cat/CatControl.h"
#include "gameplay/props/PropLinks.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/Collider.h"

namespace vm {

void horeni2::Describe(TypeBuilder<horeni2>& t) {
    t.field("ohne", &horeni2::ohne).field("kocka", &horeni2::kocka);
    t.op("zapal", &horeni2::zapal).op("vypni", &horeni2::vypni);
}

void horeni2::Start() {
    if (IsSinglePlayer(engine()) && !kocka) kocka = FindPlayerCat(engine());
}

void horeni2::OnTriggerEnter(Collider& other) {
    // An entry without a linked cat does not set done, so a later one can still start the fire.
    if (done || !other.gameObject().CompareTag("Player") || !kocka) return;
    kocka->zapalitSklad();
    done = true;
    InvokeRepeating("zapal", kFirstFireAfter, kFireInterval);
}

void horeni2::zapal() {
    if (index < static_cast<int>(ohne.size())) {
        if (GameObject* fire = ohne[static_cast<std::size_t>(index)].get()) fire->SetActive(true);
        ++index;
    }
    // With three fires they catch 1, 4 and 7 seconds after entry, and vypni follows at 37.
    if (index >= static_cast<int>(ohne.size())) {
        CancelInvoke("zapal");
        Invoke("vypni", kBurnSeconds);
    }
}

void horeni2::vypni() {
    for (const Ref<GameObject>& fire : ohne)
        if (fire) fire->SetActive(false);
}

}  // namespace vm
