// A balloon ("balonek bum": balloon bang) on a string. Touching the balloon bursts it for good;
// touching the string lets it fly away, after which it is hidden and hangs there again later.
#pragma once

#include "gameplay/cat/CatTargets.h"
#include "platform/core/Component.h"

namespace vm {

/// The balloon body and string (with their colliders) live under `skryt`, one level below this
/// object, so a touched collider finds this component on its grandparent (see Of).
class balonekBum : public Component, public CatBalloonTarget {
    VM_COMPONENT(balonekBum, Component)
public:
    static void Describe(TypeBuilder<balonekBum>& t);
    static constexpr const char* kTag = "Balonek";
    static constexpr float kFlySeconds = 10;      ///< flying before it is hidden
    static constexpr float kReturnSeconds = 120;  ///< hidden before it hangs again
    static constexpr float kRiseSpeed = 1;        ///< units per second while flying

    Ref<GameObject> skryt;   ///< "hide": the balloon body and string with their colliders
    Ref<GameObject> vybuch;  ///< "explosion": the burst effect

    /// The balloon of a touched collider: the component on the collider object's grandparent.
    static balonekBum* Of(GameObject& touched);

    /// Bursts: untagged, body hidden, the burst effect shown, its sound played. Final.
    void vybuchh() override;
    /// "Flies away": rises for 10 s, then hides.
    void uleti() override;
    void hide();
    void Unhide();

    bool flying() const { return leti; }
    bool burst() const { return burst_; }

protected:
    void Update() override;

private:
    void SetLegacyAnimation(bool on);

    bool leti = false;  // flying away
    bool burst_ = false;
};

}  // namespace vm
