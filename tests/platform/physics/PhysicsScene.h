// Scene builders of the physics tests and benchmark (floors, boxes, spheres, bodies, a character)
// and a component that journals every contact callback, so tests compare whole orders.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactHandler.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace vm::test {

inline GameObject& MakeBox(Engine& engine, const std::string& name, const glm::vec3& position,
                           const glm::vec3& size, bool trigger = false) {
    GameObject& o = engine.CreateObject(name);
    o.transform().localPosition = position;
    auto* box = o.AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return o;
}

inline GameObject& MakeSphere(Engine& engine, const std::string& name, const glm::vec3& position,
                              float radius, bool trigger = false) {
    GameObject& o = engine.CreateObject(name);
    o.transform().localPosition = position;
    auto* sphere = o.AddComponent<SphereCollider>();
    sphere->radius = radius;
    sphere->isTrigger = trigger;
    return o;
}

/// A static floor whose top is at y = 0.
inline GameObject& MakeFloor(Engine& engine, float halfSize = 50) {
    return MakeBox(engine, "Floor", glm::vec3(0, -0.5f, 0), glm::vec3(2 * halfSize, 1, 2 * halfSize));
}

inline Rigidbody& AddBody(GameObject& o, bool kinematic = false, float mass = 1, bool gravity = true) {
    auto* rb = o.AddComponent<Rigidbody>();
    rb->isKinematic = kinematic;
    rb->mass = mass;
    rb->useGravity = gravity;
    return *rb;
}

/// A capsule of `radius` and `height` whose object sits at the capsule's centre, standing with its
/// bottom a skin above `feet`.
inline CharacterController& MakeCharacter(Engine& engine, const glm::vec3& feet, float radius = 0.5f,
                                          float height = 2, const std::string& name = "Cat") {
    GameObject& o = engine.CreateObject(name);
    auto* cc = o.AddComponent<CharacterController>();
    cc->radius = radius;
    cc->height = height;
    o.transform().localPosition = feet + glm::vec3(0, height / 2 + cc->skinWidth, 0);
    return *cc;
}

/// `count` dynamic unit boxes resting in a grid on a floor, 2 apart (the lanes between them are free).
inline std::vector<Rigidbody*> BoxField(Engine& engine, int count) {
    MakeFloor(engine, 60);
    std::vector<Rigidbody*> bodies;
    const int side = 1 + static_cast<int>(std::sqrt(static_cast<float>(count)));
    for (int i = 0; i < count; ++i) {
        const int column = i % side - side / 2;  // whole cells, centred on the origin
        const int row = i / side - side / 2;
        const glm::vec3 at(static_cast<float>(column) * 2, 0.5f, static_cast<float>(row) * 2);
        bodies.push_back(&AddBody(MakeBox(engine, "Box" + std::to_string(i), at, glm::vec3(1))));
    }
    return bodies;
}

/// Writes "<object>.<callback>(<other object>)" for each contact callback into `journal`.
class ContactProbe : public Component, public ContactHandler {
    VM_COMPONENT(ContactProbe, Component)
public:
    std::vector<std::string>* journal = nullptr;
    /// What each OnCollisionEnter carried (the record's pointers last only for the call).
    struct Enter {
        std::string other;
        glm::vec3 relativeVelocity{0.0f};
        std::vector<ContactPoint> contacts;
        GameObject* object = nullptr;
        Rigidbody* rigidbody = nullptr;
    };
    std::vector<Enter> enters;
    /// Runs after the journal line of callback `what` ("TriggerEnter" ...).
    std::function<void(ContactProbe&, const std::string& what, Collider& other)> hook;

    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Note("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override {
        enters.push_back({c.collider->name(), c.relativeVelocity, c.contacts, c.gameObject, c.rigidbody});
        Note("CollisionEnter", *c.collider);
    }
    void OnCollisionStay(const Collision& c) override { Note("CollisionStay", *c.collider); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", *c.collider); }

private:
    void Note(const std::string& what, Collider& other) {
        if (journal) journal->push_back(name() + "." + what + "(" + other.name() + ")");
        if (hook) hook(*this, what, other);
    }
};

inline ContactProbe& Probe(GameObject& o, std::vector<std::string>& journal) {
    auto* p = o.AddComponent<ContactProbe>();
    p->journal = &journal;
    return *p;
}

}  // namespace vm::test
