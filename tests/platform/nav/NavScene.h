// Small scenes for the navigation tests and benchmarks: a floor with furniture on it.
#pragma once

#include "platform/core/Engine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <glm/glm.hpp>

namespace vm::navtest {

inline GameObject& Box(Engine& e, const char* name, glm::vec3 center, glm::vec3 size) {
    GameObject& o = e.CreateObject(name);
    o.transform().SetPosition(center);
    o.AddComponent<BoxCollider>()->size = size;
    return o;
}

/// A 10 x 10 floor whose top is at y = 0.
inline GameObject& Floor(Engine& e, float size = 10) {
    return Box(e, "Floor", {0, -0.1f, 0}, {size, 0.2f, size});
}

/// A table 1.4 wide (x), 0.75 high, 0.8 deep (z) standing at `xz`.
inline GameObject& Table(Engine& e, glm::vec2 xz) {
    return Box(e, "Table", {xz.x, 0.375f, xz.y}, {1.4f, 0.75f, 0.8f});
}

inline NavMeshAgent& Walker(Engine& e, const char* name, glm::vec3 at, float speed = 1.5f) {
    GameObject& o = e.CreateObject(name);
    o.transform().SetPosition(at);
    auto* a = o.AddComponent<NavMeshAgent>();
    a->speed = speed;
    a->radius = 0.3f;
    return *a;
}

/// Whether `p` is over the table's top (xz), grown by `margin`.
inline bool OverTable(glm::vec3 p, glm::vec2 table, float margin = 0) {
    return std::abs(p.x - table.x) < 0.7f + margin && std::abs(p.z - table.y) < 0.4f + margin;
}

}  // namespace vm::navtest
