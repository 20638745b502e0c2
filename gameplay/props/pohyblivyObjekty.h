// Objects the cat nudges as it bumps into them ("pohyblivé objekty": movable objects).
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ContactHandler.h"

namespace vm {

/// Needs a dynamic Rigidbody on its object.
class pohyblivyObjekty : public Component, public ContactHandler {
    VM_COMPONENT(pohyblivyObjekty, Component)
public:
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace vm
