/*
 * Counts signs that enter the trigger by telling the linked cat about each one.
 */
#include "gameplay/props/padajiciCedule.h"

#include "gameplay/cat/CatControl.h"
#include "gameplay/props/PropLinks.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

namespace vm {

void padajiciCedule::Describe(TypeBuilder<padajiciCedule>& t) { t.field("kocka", &padajiciCedule::kocka); }

void padajiciCedule::Start() {
    if (!kocka && IsSinglePlayer(engine())) kocka = FindPlayerCat(engine());
}

void padajiciCedule::OnTriggerEnter(Collider& other) {
    GameObject& sign = other.gameObject();
    if (!sign.CompareTag(kSignTag)) return;
    // Dropping the tag is what makes a sign count once: if it bounces out and back in, the check
    // above turns it away.
    sign.tag = "Untagged";
    if (kocka)
        kocka->cedulee();
    else
        log().Warning("padajiciCedule on " + name() + " has no cat linked; the sign is not counted");
}

}  // namespace vm
