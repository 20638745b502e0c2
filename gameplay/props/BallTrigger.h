// The park's ball goals: the pool ("voda": water) and the bottom of the slide ("míč": ball). A
// ball rolling into one is counted once (it loses its tag) by the cat, in single player only.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ContactHandler.h"

namespace vm {

class CatControl;

/// Needs a trigger collider on its object; balls are dynamic bodies tagged "Ball".
class BallTrigger : public Component, public ContactHandler {
    VM_COMPONENT(BallTrigger, Component)
public:
    static constexpr const char* kBallTag = "Ball";

    void OnTriggerEnter(Collider& other) override;

protected:
    BallTrigger() = default;
    void Start() override;
    /// Tells the cat a ball arrived.
    virtual void Count(CatControl& cat) = 0;

private:
    Ref<CatControl> skript;  // "script": the player's controller
};

/// The pool: a ball in it counts towards the pool task.
class voda : public BallTrigger {
    VM_COMPONENT(voda, BallTrigger)
protected:
    void Count(CatControl& cat) override;
};

/// The slide's end: a ball there counts towards the slide task.
class micTrigger : public BallTrigger {
    VM_COMPONENT(micTrigger, BallTrigger)
protected:
    void Count(CatControl& cat) override;
};

}  // namespace vm
