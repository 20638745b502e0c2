// The character capsule's Move: out of overlaps, then the upward, sideways and downward sweeps,
// sliding along what blocks them, with step climbing and ground following while walking.
#include "platform/physics/CharacterController.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

constexpr int kSlideIterations = 5;
constexpr float kMinMove = 1e-6f;
constexpr float kMinExtent = 1e-4f;

float Extent(float v) { return std::isfinite(v) ? std::max(std::abs(v), kMinExtent) : kMinExtent; }
float NonNegative(float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; }
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// One Move's sweeps for one capsule.
class Mover {
public:
    Mover(PhysicsWorld& world, const ColliderNative& capsule, float skin, float slopeLimit, float stepOffset)
        : world_(world),
          capsule_(capsule),
          skin_(skin),
          stepOffset_(stepOffset),
          minGroundY_(std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 89.9f))) - 1e-4f) {}

    struct Result {
        glm::vec3 position{0.0f};
        CollisionFlags flags = CollisionFlags::None;
        bool grounded = false;
        float lifted = 0;  ///< raised by this much to climb a step
    };

    Result Run(const glm::vec3& start, const glm::vec3& motion, bool wasGrounded, bool climb) {
        footY_ = start.y - capsule_.shape.height / 2;
        Result r;
        r.position = start;
        const float up = std::max(motion.y, 0.0f);
        const float down = std::max(-motion.y, 0.0f);
        const glm::vec3 side(motion.x, 0.0f, motion.z);

        if (up > 0) {
            r.position = Slide(r.position, glm::vec3(0.0f, up, 0.0f), Pass::Up, r);
        } else if (climb) {
            const glm::vec3 lift(0.0f, stepOffset_, 0.0f);
            const auto hit = world_.SweepCapsule(capsule_, r.position, r.position + lift);
            r.lifted =
                hit ? Travel(hit->distance, stepOffset_, glm::vec3(0, 1, 0), hit->normal) : stepOffset_;
            r.position.y += r.lifted;
        }
        if (glm::length(side) > kMinMove) r.position = Slide(r.position, side, Pass::Side, r);
        if (up > 0) return r;

        // Walking follows the ground down by up to a step; in the air only the motion counts.
        // Ground within a skin of the motion blocks it: the capsule keeps that gap.
        const float wanted = down + r.lifted;
        const float follow = wanted + (wasGrounded ? stepOffset_ : 0.0f);
        if (follow <= kMinMove) return r;
        const float probe = follow + skin_;
        const auto hit = world_.SweepCapsule(capsule_, r.position, r.position - glm::vec3(0.0f, probe, 0.0f));
        const float reach = hit ? hit->distance - skin_ / std::max(hit->normal.y, 1e-3f) : probe;
        if (!hit || reach >= follow) {
            r.position.y -= wanted;  // nothing within reach (the ground-following part finds nothing either)
        } else if (Ground(*hit)) {
            r.position.y -= std::clamp(reach, 0.0f, follow);
            r.flags |= CollisionFlags::Below;
            r.grounded = true;
        } else if (reach >= wanted) {
            r.position.y -= wanted;  // only the ground-following part reached the slope
        } else {
            r.position = Slide(r.position, glm::vec3(0.0f, -wanted, 0.0f), Pass::Down, r);
        }
        return r;
    }

private:
    enum class Pass { Up, Side, Down };

    bool Walkable(const glm::vec3& normal) const { return normal.y >= minGroundY_; }

    /// Walkable ground under a downward hit. The rounded bottom meets the edge of a step at a
    /// slant; the face beyond the edge is what it stands on.
    bool Ground(const PhysicsWorld::SweepHit& hit) const {
        if (Walkable(hit.normal)) return true;
        if (hit.point.y > footY_ + stepOffset_ + 1e-3f) return false;  // an edge too high to step onto
        const auto face = world_.SurfaceNormal(capsule_, hit.point, hit.normal);
        return face && Walkable(*face);
    }

    /// How far to go towards a hit `distance` ahead so that `skin` stays between the capsule and
    /// the surface, measured along its normal.
    float Travel(float distance, float length, const glm::vec3& dir, const glm::vec3& normal) const {
        const float approach = std::max(-glm::dot(dir, normal), 1e-3f);
        return std::clamp(distance - skin_ / approach, 0.0f, length);
    }

    glm::vec3 Slide(glm::vec3 position, const glm::vec3& motion, Pass pass, Result& r) const {
        glm::vec3 remaining = motion;
        glm::vec3 previousNormal(0.0f);
        bool hadPlane = false;
        for (int i = 0; i < kSlideIterations; ++i) {
            const float length = glm::length(remaining);
            if (length <= kMinMove) break;
            const glm::vec3 dir = remaining / length;
            // Look a skin further: what is closer than that at the end blocks the motion.
            const auto hit = world_.SweepCapsule(capsule_, position, position + dir * (length + skin_));
            if (!hit || hit->distance - skin_ / std::max(-glm::dot(dir, hit->normal), 1e-3f) >= length) {
                position += remaining;
                break;
            }
            glm::vec3 normal = hit->normal;
            const bool walkable = pass == Pass::Down ? Ground(*hit) : Walkable(normal);
            if (pass == Pass::Side && !walkable) {
                // Too steep to walk up: a wall. Sliding along its slope would climb it.
                normal.y = 0;
                const float l = glm::length(normal);
                normal = l > 1e-4f ? normal / l : -dir;
            }
            const float travel = Travel(hit->distance, length, dir, normal);
            position += dir * travel;
            if (pass == Pass::Down && walkable) {
                r.flags |= CollisionFlags::Below;
                r.grounded = true;
                break;
            }
            r.flags |= pass == Pass::Up ? CollisionFlags::Above : CollisionFlags::Sides;

            glm::vec3 rest = dir * (length - travel);
            rest -= normal * glm::dot(rest, normal);
            if (hadPlane && glm::dot(rest, previousNormal) < 0) {
                // Between two planes: only along their crease, or the slide would bounce.
                glm::vec3 crease = glm::cross(previousNormal, normal);
                const float l = glm::length(crease);
                rest = l > 1e-4f ? crease / l * glm::dot(rest, crease / l) : glm::vec3(0.0f);
            }
            // Never turn back against the motion asked for: that is the jitter in corners.
            if (glm::dot(rest, motion) <= 0) break;
            previousNormal = normal;
            hadPlane = true;
            remaining = rest;
        }
        return position;
    }

    PhysicsWorld& world_;
    const ColliderNative& capsule_;
    float skin_;
    float stepOffset_;
    float minGroundY_;  // the y of the steepest walkable normal
    float footY_ = 0;   // the capsule's lowest point where the move started
};

}  // namespace

void CharacterController::Describe(TypeBuilder<CharacterController>& t) {
    t.field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("skinWidth", &CharacterController::skinWidth);
}

void CharacterController::CheckFields() {
    const auto check = [this](float& value, float fallback, const char* field) {
        if (std::isfinite(value)) return;
        value = fallback;
        FieldDefaulted(field, std::to_string(fallback));
    };
    check(radius, 0.5f, "radius");
    check(height, 2, "height");
    check(slopeLimit, 45, "slopeLimit");
    check(stepOffset, 0.3f, "stepOffset");
    check(skinWidth, 0.08f, "skinWidth");
}

ColliderShape CharacterController::WorldShape(const glm::vec3& s) const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.axis = 1;
    shape.radius = Extent(radius * std::max(std::abs(s.x), std::abs(s.z)));
    shape.height = std::max(Extent(height * std::abs(s.y)), 2 * shape.radius);
    return shape;
}

CollisionFlags CharacterController::Move(const glm::vec3& motion) {
    if (!isActiveAndEnabled() || !physics_ || !native_) {
        log().Warning("CharacterController.Move called on an inactive controller (" + name() + ")");
        return CollisionFlags::None;
    }
    if (!Finite(motion)) {
        log().Warning("CharacterController.Move on " + name() + ": motion is not finite, ignored");
        return CollisionFlags::None;
    }
    PhysicsWorld& world = physics_->world();
    world.PrepareQuery();
    ColliderNative& self = *native_;
    world.RefreshCapsule(self);

    const glm::vec3 start = worldCenter();
    const glm::vec3 free = world.Depenetrate(self, start);
    Mover mover(world, self, NonNegative(skinWidth), slopeLimit, NonNegative(stepOffset));
    const bool wasGrounded = grounded_;
    const bool walking = wasGrounded && motion.y <= 0 && stepOffset > 0 &&
                         glm::length(glm::vec3(motion.x, 0.0f, motion.z)) > kMinMove;
    Mover::Result r = mover.Run(free, motion, wasGrounded, walking);
    // A step is only climbed onto walkable ground; otherwise walk as if there were no steps.
    if (r.lifted > 0 && !r.grounded) r = mover.Run(free, motion, wasGrounded, false);

    grounded_ = r.grounded;
    flags_ = r.flags;
    const glm::vec3 moved = r.position - start;
    transform().SetPosition(transform().position() + moved);
    world.PlaceCapsule(self, r.position);
    const Time& time = engine().time();
    const float dt = time.inFixedStep ? time.fixedDeltaTime : time.deltaTime;
    const glm::vec3 before = velocity_;
    velocity_ = dt > 0 ? moved / dt : glm::vec3(0.0f);
    impactVelocity_ = flags_ == CollisionFlags::None ? velocity_ : before;
    return flags_;
}

}  // namespace vm
