// The warehouse fire ("hoření": burning): the cat walking into the warehouse sets it alight once;
// its fires catch one after another and all go out half a minute after the last has caught.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ContactHandler.h"

#include <vector>

namespace vm {

class CatControl;

/// Needs a trigger collider on its object covering the warehouse floor.
class horeni2 : public Component, public ContactHandler {
    VM_COMPONENT(horeni2, Component)
public:
    static void Describe(TypeBuilder<horeni2>& t);
    static constexpr float kFirstFireAfter = 1;
    static constexpr float kFireInterval = 3;
    static constexpr float kBurnSeconds = 30;  ///< after the last fire has caught

    std::vector<Ref<GameObject>> ohne;  ///< "fires", lit in this order
    Ref<CatControl> kocka;              ///< "cat"; linked in single player only

    /// Lights the next fire; after the last, schedules the end.
    void zapal();
    /// Puts every fire out.
    void vypni();

    bool started() const { return done; }

    void OnTriggerEnter(Collider& other) override;

protected:
    void Start() override;

private:
    bool done = false;
    int index = 0;
};

}  // namespace vm
