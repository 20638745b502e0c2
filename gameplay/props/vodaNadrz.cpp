/*
 * Plays a timed smoke or leak effect, choosing between printer and dispenser by the object's name.
 * funkce starts the effect and schedules konec, which only switches the particles off; the new
 * material, the printer's name and the disabled collider stay.
 */
#include "gameplay/props/vodaNadrz.h"

#include "gameplay/props/PropLinks.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace vm {

void vodaNadrz::Describe(TypeBuilder<vodaNadrz>& t) {
    t.field("partikly", &vodaNadrz::partikly)
        .field("burnMat", &vodaNadrz::burnMat)
        .field("bottle", &vodaNadrz::bottle);
    t.op("funkce", &vodaNadrz::funkce).op("konec", &vodaNadrz::konec);
}

void vodaNadrz::funkce() {
    if (StartsWith(gameObject().name, kScratchedPrefix)) {
        if (burnMat) {
            // A printer without a bottle falls back to its own renderer, while the dispenser below
            // changes its material only when bottle is set.
            MeshRenderer* target = bottle ? bottle.get() : gameObject().GetComponent<MeshRenderer>();
            if (target) target->material = burnMat;
        }
        if (partikly) partikly->SetActive(true);
        gameObject().name = kBurntPrinterName;
        Invoke("konec", kPrinterSeconds);
        return;
    }
    if (partikly) partikly->SetActive(true);
    if (auto* box = gameObject().GetComponent<BoxCollider>()) box->SetEnabled(false);
    if (bottle && burnMat) bottle->material = burnMat;
    Invoke("konec", kDispenserSeconds);
}

void vodaNadrz::konec() {
    if (partikly) partikly->SetActive(false);
}

}  // namespace vm
