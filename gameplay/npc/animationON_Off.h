// Proximity animation of an NPC or a spider with a trigger zone: asleep after its first second,
// it plays its default clip, crawls its path and shows its health bar while the cat stays in the
// zone, and stops again when the cat leaves. A dead spider (`stop`) no longer wakes.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ContactHandler.h"

namespace vm {

class Animation;
class SplineFollower;

class animationON_Off : public Component, public ContactHandler {
    VM_COMPONENT(animationON_Off, Component)
public:
    static void Describe(TypeBuilder<animationON_Off>& t);
    /// Clips stopped when the NPC falls asleep: the first of these that plays.
    static constexpr const char* kClips[] = {"Sitidle",       "Lookaround", "Duck",
                                             "Work_computer", "Idle1",      "MOVE"};
    static constexpr float kWakeDelay = 1;
    static constexpr float kMoveSpeed = 3;  ///< "MOVE" is set to this when first stopped

    Ref<Animation> anim;
    Ref<SplineFollower> Spline;
    Ref<GameObject> HealthBar;
    bool stop = false;

    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    /// Awake: clip playing, path and bar shown (after the first second or while the cat is near).
    bool entered() const { return Enter; }

protected:
    void Start() override;

private:
    Coroutine Wake();
    void StopFirstPlaying(bool setMoveSpeed);
    void ShowPath(bool on);

    bool Enter = true;
    Ref<GameObject> Spliny;  // the path's own object
};

}  // namespace vm
