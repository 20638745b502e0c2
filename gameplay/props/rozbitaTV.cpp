/*
 * Switches a television from its intact object to its broken one when the message arrives.
 */
#include "gameplay/props/rozbitaTV.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace vm {

void rozbitaTV::Describe(TypeBuilder<rozbitaTV>& t) {
    t.field("Objekty", &rozbitaTV::Objekty);
    t.op("rozbitaTVevent", &rozbitaTV::rozbitaTVevent);
}

void rozbitaTV::rozbitaTVevent() {
    if (Objekty.size() < 2 || !Objekty[0] || !Objekty[1]) {
        log().Warning("rozbitaTV on " + name() + " needs its intact and broken looks; shown as they are");
    }
    // Each look has its own size and null check, so a short list or an empty entry is skipped.
    if (!Objekty.empty() && Objekty[0]) Objekty[0]->SetActive(false);
    if (Objekty.size() > 1 && Objekty[1]) Objekty[1]->SetActive(true);
}

}  // namespace vm
