// The floor zone under the shop's signs ("padající cedule": falling sign): a sign landing in it
// is counted once as knocked down.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ContactHandler.h"

namespace vm {

class CatControl;

/// Needs a trigger collider on its object; the signs are dynamic bodies tagged "cedule".
class padajiciCedule : public Component, public ContactHandler {
    VM_COMPONENT(padajiciCedule, Component)
public:
    static void Describe(TypeBuilder<padajiciCedule>& t);
    static constexpr const char* kSignTag = "cedule";

    Ref<CatControl> kocka;  ///< "cat", linked by the level

    void OnTriggerEnter(Collider& other) override;

protected:
    /// A sign placed from a template cannot link the level's cat; in single player the cat is
    /// found by its tag instead.
    void Start() override;
};

}  // namespace vm
