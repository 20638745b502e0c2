// Something that pays the cat when it is hit hard: every collision faster than 3.5 m/s calls the
// reward hook of the cat tagged "Player" (and, in a room, pays that cat's player), and untags
// what hit it. Runs in the contact callbacks.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ContactHandler.h"

#include <glm/vec3.hpp>

namespace vm {

class ScoreObject : public Component, public ContactHandler {
    VM_COMPONENT(ScoreObject, Component)
public:
    static void Describe(TypeBuilder<ScoreObject>& t);
    static constexpr float kMinSpeed = 3.5f;
    glm::vec3 relativeVelocity{0.0f};  ///< of the last collision that paid
    int hits = 0;                      ///< collisions that paid

    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace vm
