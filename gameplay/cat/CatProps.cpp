// Where the cat reaches into the props it touches: spiders take hits, balloons burst or fly, the
// printer and dispenser effects run, and touched food is marked so that breaking it later does
// not count again.
#include "gameplay/cat/CatControl.h"

#include "gameplay/props/Destructible.h"
#include "gameplay/props/PavoukLife.h"
#include "gameplay/props/balonekBum.h"
#include "gameplay/props/vodaNadrz.h"
#include "platform/core/Engine.h"

namespace vm {

namespace {

/// The balloon a touched part belongs to: the grandparent of its collider (balloon / skryt / part).
balonekBum* BalloonOf(GameObject& part) {
    Transform* parent = part.transform().parent();
    Transform* grand = parent ? parent->parent() : nullptr;
    return grand ? grand->gameObject().GetComponent<balonekBum>() : nullptr;
}

}  // namespace

bool CatControl::HitSpider(GameObject& spider) {
    PavoukLife* life = spider.GetComponent<PavoukLife>();
    if (!life) {
        log().Debug("CatControl: '" + spider.name + "' has no PavoukLife to hit");
        return false;
    }
    return life->Damage();
}

void CatControl::BurstBalloon(GameObject& body) {
    if (balonekBum* balloon = BalloonOf(body))
        balloon->vybuchh();
    else
        log().Debug("CatControl: balloon '" + body.name + "' belongs to no balonekBum");
}

void CatControl::ReleaseBalloon(GameObject& string) {
    if (balonekBum* balloon = BalloonOf(string))
        balloon->uleti();
    else
        log().Debug("CatControl: balloon string '" + string.name + "' belongs to no balonekBum");
}

void CatControl::RunWaterTank(GameObject* object) {
    vodaNadrz* tank = object ? object->GetComponentInChildren<vodaNadrz>(true) : nullptr;
    if (tank)
        tank->funkce();
    else
        log().Debug("CatControl: no water tank at '" + (object ? object->name : std::string("nothing")) +
                    "'");
}

void CatControl::MarkFoodCounted(GameObject& meal) {
    if (Destructible* breakable = meal.GetComponent<Destructible>()) breakable->ukol = true;
}

}  // namespace vm
