/*
 * Advances a distance along a Spline each frame, applies the end-of-path rule of the mode, and
 * places the object at the result. Start first takes the path out from under the walker, then
 * Update moves distance and hands over to Place, which sets position and heading. direction_
 * carries the way of travel from frame to frame and is shared by both.
 */
#include "platform/nav/SplineFollower.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {
struct ModeName {
    const char* name;
    FollowMode mode;
};
constexpr ModeName kModeNames[] = {
    {"Loop", FollowMode::Loop}, {"PingPong", FollowMode::PingPong}, {"Once", FollowMode::Once}};
}  // namespace

bool FieldTraits<FollowMode>::Read(FollowMode& f, const nlohmann::json& j, FieldContext&) {
    for (const ModeName& m : kModeNames) {
        if ((j.is_string() && j.get<std::string>() == m.name) ||
            (j.is_number_integer() && j.get<int>() == static_cast<int>(m.mode))) {
            f = m.mode;
            return true;
        }
    }
    // An unknown name or number leaves f as it was.
    return false;
}

std::string FieldTraits<FollowMode>::Show(FollowMode f) {
    for (const ModeName& m : kModeNames)
        if (m.mode == f) return m.name;
    return std::to_string(static_cast<int>(f));
}

void SplineFollower::Describe(TypeBuilder<SplineFollower>& t) {
    t.field("spline", &SplineFollower::spline)
        .field("speed", &SplineFollower::speed)
        .field("mode", &SplineFollower::mode)
        .field("faceDirection", &SplineFollower::faceDirection)
        .field("distance", &SplineFollower::distance);
}

void SplineFollower::Start() {
    Spline* path = spline.get();
    if (!path) return;
    // The path's own transform is tested first, then each ancestor up to the root.
    for (const Transform* at = &path->transform(); at; at = at->parent()) {
        if (at != &transform()) continue;
        path->transform().SetParent(transform().parent(), true);
        break;
    }
}

void SplineFollower::Update() {
    const Spline* path = spline.get();
    if (!path) return;
    const float total = path->length();
    // A path without length cannot be travelled, and fmod by zero below would give NaN. Place
    // still puts the object on a lone point.
    if (total <= 0) {
        Place();
        return;
    }
    // Infinity is caught too. Either would spoil distance for good; setting speed to 0 also keeps
    // the warning from repeating every frame.
    if (!std::isfinite(speed)) {
        log().Warning("SplineFollower on " + name() + ": speed is not a number, stopped");
        speed = 0;
    }
    distance += direction_ * speed * engine().time().deltaTime;
    switch (mode) {
        case FollowMode::Loop:
            distance = std::fmod(distance, total);
            if (distance < 0) distance += total;
            break;
        case FollowMode::PingPong:
            // Reflect at either end; a long frame may cross the path more than once.
            for (int guard = 0; (distance > total || distance < 0) && guard < 8; ++guard) {
                // On a path of 10, a distance of 12 becomes 8 and the object heads back.
                if (distance > total) distance = 2 * total - distance;
                if (distance < 0) distance = -distance;
                direction_ = -direction_;
            }
            distance = std::clamp(distance, 0.0f, total);
            break;
        case FollowMode::Once: {
            // Only the sign matters: forward travel finishes at the far end, backward travel at
            // the start, and a speed of zero does not finish.
            const float step = direction_ * speed;
            if ((step > 0 && distance >= total) || (step < 0 && distance <= 0)) finished_ = true;
            distance = std::clamp(distance, 0.0f, total);
            break;
        }
    }
    Place();
}

void SplineFollower::Place() {
    const Spline* path = spline.get();
    if (!path) return;
    Transform& self = transform();
    self.SetPosition(path->PointAt(distance));
    if (!faceDirection) return;
    const glm::vec3 heading = path->DirectionAt(distance) * direction_;
    // A zero heading gives LookAt nothing to aim at, so the object keeps its rotation.
    if (glm::length(heading) > 1e-6f) self.LookAt(self.position() + heading);
}

}  // namespace vm
