// Where the cat reaches into the props it touches: spiders take hits, balloons burst or fly, the
// printer and dispenser effects run, and touched food is marked so that breaking it later does
// not count again. Through the targets of CatTargets.h only: the props sit above the cat.
#include "gameplay/cat/CatControl.h"

#include "gameplay/cat/CatTargets.h"
#include "platform/core/Engine.h"

namespace vm {

namespace {

/// The first live component of `object` that implements `Target`, or null.
template <class Target>
Target* TargetOn(const GameObject& object) {
    for (Component* c : object.GetComponents<Component>())
        if (auto* target = dynamic_cast<Target*>(c)) return target;
    return nullptr;
}

/// The same on `object` or below it, inactive objects included.
template <class Target>
Target* TargetUnder(const GameObject& object) {
    for (Component* c : object.GetComponentsInChildren<Component>(true))
        if (auto* target = dynamic_cast<Target*>(c)) return target;
    return nullptr;
}

/// The balloon a touched part belongs to: the grandparent of its collider (balloon / skryt / part).
CatBalloonTarget* BalloonOf(GameObject& part) {
    Transform* parent = part.transform().parent();
    Transform* grand = parent ? parent->parent() : nullptr;
    return grand ? TargetOn<CatBalloonTarget>(grand->gameObject()) : nullptr;
}

}  // namespace

bool CatControl::HitSpider(GameObject& spider) {
    CatSpiderTarget* life = TargetOn<CatSpiderTarget>(spider);
    if (!life) {
        log().Debug("CatControl: '" + spider.name + "' has no PavoukLife to hit");
        return false;
    }
    return life->Damage();
}

void CatControl::BurstBalloon(GameObject& body) {
    if (CatBalloonTarget* balloon = BalloonOf(body))
        balloon->vybuchh();
    else
        log().Debug("CatControl: balloon '" + body.name + "' belongs to no balonekBum");
}

void CatControl::ReleaseBalloon(GameObject& string) {
    if (CatBalloonTarget* balloon = BalloonOf(string))
        balloon->uleti();
    else
        log().Debug("CatControl: balloon string '" + string.name + "' belongs to no balonekBum");
}

void CatControl::RunWaterTank(GameObject* object) {
    CatTankTarget* tank = object ? TargetUnder<CatTankTarget>(*object) : nullptr;
    if (tank)
        tank->funkce();
    else
        log().Debug("CatControl: no water tank at '" + (object ? object->name : std::string("nothing")) +
                    "'");
}

void CatControl::MarkFoodCounted(GameObject& meal) {
    if (CatFoodTarget* food = TargetOn<CatFoodTarget>(meal)) food->MarkFoodCounted();
}

}  // namespace vm
