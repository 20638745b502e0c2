// A spider's life ("pavouk": spider): each hit of the cat takes 20 to 49 of its 100 energy; at
// none left it dies, stops crawling, loses its health bar and can no longer be found by the cat.
#pragma once

#include "gameplay/cat/CatTargets.h"
#include "platform/core/Component.h"

namespace vm {

class Animation;
class Slider;
class SplineFollower;

class PavoukLife : public Component, public CatSpiderTarget {
    VM_COMPONENT(PavoukLife, Component)
public:
    static void Describe(TypeBuilder<PavoukLife>& t);
    static constexpr int kMinDamage = 20;
    static constexpr int kMaxDamage = 49;  ///< both ends included
    static constexpr const char* kDeadName = "deadSpider";
    static constexpr const char* kDeathClip = "deathNormal";
    /// The proximity animation that wakes the spider when the cat comes near; told to stop for good
    /// when the spider dies (its bool field "stop").
    static constexpr const char* kProximityType = "animationON_Off";

    int LifeEnergy = 100;
    /// The object carrying the spider's proximity animation; empty: the spider's own object.
    Ref<GameObject> trigger;
    Ref<Slider> slider;  ///< the health bar; its parent is hidden at death
    bool deadBool = false;

    /// One hit. True when this hit killed the spider; a dead spider takes no more hits.
    bool Damage() override;

protected:
    void Start() override;

private:
    void Die();
    void StopProximityAnimation();

    Ref<Animation> anim;
    Ref<SplineFollower> FS;
};

}  // namespace vm
