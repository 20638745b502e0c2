// An object that reacts once to landing hard ("spadnutí na zem": falling to the ground): office
// monitors count towards the monitor task, televisions break and startle the people around.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ContactHandler.h"

#include <glm/vec3.hpp>

namespace vm {

class CatControl;
class Rigidbody;

/// Needs a collider and a dynamic Rigidbody on its object. Removes itself after its reaction.
class Spadnutinazem : public Component, public ContactHandler {
    VM_COMPONENT(Spadnutinazem, Component)
public:
    static void Describe(TypeBuilder<Spadnutinazem>& t);
    /// Relative speeds above this count as a fall.
    static constexpr float kFallSpeed = 2;
    static constexpr const char* kMonitorPrefix = "mesh_office_monitor";
    static constexpr const char* kMonitorScene = "Level2";

    Ref<CatControl> kocka;  ///< "cat"
    bool tv = false;        ///< a television: breaks and sends "a1" and "rozbitaTVevent"

    /// "Loading": links the cat (single player) and the body, a moment after creation.
    void nacteni();

    void OnCollisionEnter(const Collision& collision) override;

protected:
    void Awake() override;

private:
    Ref<Rigidbody> rb;
    glm::vec3 dir{0.0f};
    bool done = false;
};

}  // namespace vm
