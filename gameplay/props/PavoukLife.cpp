/*
 * Runs a spider's health from the first hit to its death. Damage subtracts a random amount,
 * updates the bar and calls Die once nothing is left. Die hides the bar, stops the path following,
 * renames the object and plays the death clip, and deadBool makes later hits return false before
 * they change anything.
 */
#include "gameplay/props/PavoukLife.h"

#include "gameplay/props/PropLinks.h"
#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/nav/SplineFollower.h"
#include "platform/ui/Slider.h"

namespace vm {

void PavoukLife::Describe(TypeBuilder<PavoukLife>& t) {
    t.field("LifeEnergy", &PavoukLife::LifeEnergy)
        .field("trigger", &PavoukLife::trigger)
        .field("slider", &PavoukLife::slider)
        .field("deadBool", &PavoukLife::deadBool);
    t.op("Damage", &PavoukLife::Damage);
}

void PavoukLife::Start() {
    anim = gameObject().GetComponent<Animation>();
    FS = gameObject().GetComponent<SplineFollower>();
}

bool PavoukLife::Damage() {
    if (deadBool) return false;
    // Adding 1 makes 49 reachable, since Range leaves out its upper end. From 100, death takes
    // three hits at best (49 twice leaves 2) and five at worst (5 times 20).
    LifeEnergy -= engine().random().Range(kMinDamage, kMaxDamage + 1);
    if (slider) slider->SetValue(static_cast<float>(LifeEnergy));
    if (LifeEnergy > 0) return false;
    Die();
    return true;
}

void PavoukLife::Die() {
    deadBool = true;
    if (slider)
        if (Transform* bar = slider->transform().parent()) bar->gameObject().SetActive(false);
    if (FS) {
        FS->SetEnabled(false);
        if (GameObject* path = FS->splineObject()) path->SetActive(false);
    }
    gameObject().name = kDeadName;
    StopProximityAnimation();
    if (anim) anim->Play(kDeathClip);
}

void PavoukLife::StopProximityAnimation() {
    GameObject& holder = trigger ? *trigger : gameObject();
    Component* proximity = holder.GetComponentByName(kProximityType);
    if (!proximity) return;  // a spider placed without one just lies still
    // The component is known by type name only, so its flag is set through its bound fields.
    if (!SetBoolField(*proximity, "stop", true))
        log().Warning(std::string(kProximityType) + " on " + holder.name +
                      " has no bool 'stop'; it may wake again");
}

}  // namespace vm
