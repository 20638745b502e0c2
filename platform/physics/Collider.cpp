// Collider components: field binding, joining and leaving the world with the component's
// enabled state, and each shape's size at the object's scale.
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {
// Content may give negative or NaN sizes; a shape never shrinks below this.
constexpr float kMinExtent = 1e-4f;

// The sign is dropped, so a mirrored object (negative scale) keeps its size: size 2 at scale -3
// gives 6. Zero, NaN and infinity all come out as the minimum.
float Extent(float v) { return std::isfinite(v) ? std::max(std::abs(v), kMinExtent) : kMinExtent; }
float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }
}  // namespace

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}

void Collider::Describe(TypeBuilder<Collider>& t) {
    t.field("center", &Collider::center).field("isTrigger", &Collider::isTrigger);
}

// Ids start at 1, so 0 means the collider has not been through Awake yet.
void Collider::Awake() { id_ = Physics::Of(engine()).NextColliderId(); }

void Collider::OnEnable() {
    // Runs before the collider joins the world, so the world is not handed a NaN field. It runs on
    // each enable; values written later are caught only by the guards in WorldShape.
    CheckFields();
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
        // One bad component resets the whole centre, unlike a box size, which is repaired per
        // component.
        center = glm::vec3(0.0f);
        FieldDefaulted("center", "(0, 0, 0)");
    }
    Physics::Of(engine()).Add(*this);
}

void Collider::FieldDefaulted(const char* field, const std::string& used) const {
    log().Warning(std::string(Type().name) + "." + field + " of " + name() + " is unusable; " + used +
                  " is used");
}

namespace {
/// A size field that must be a finite number; fixed to `fallback` (logged) when it is not.
bool Usable(float& value, float fallback) {
    // Negative and zero values pass here; Extent deals with them when the shape is built. The
    // caller writes the log line when this returns false.
    if (std::isfinite(value)) return true;
    value = fallback;
    return false;
}
}  // namespace

void Collider::OnDisable() {
    if (physics_) physics_->Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Once the world represents this collider, its record decides, and no body there means static.
    // Otherwise the hierarchy is searched.
    if (native_ && native_->represented) return native_->body ? native_->body->rb : nullptr;
    // Starts at the collider's own object, so the nearest enabled Rigidbody wins and a disabled
    // one is passed over.
    for (const Transform* at = &transform(); at; at = at->parent())
        if (Rigidbody* rb = at->gameObject().GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled())
            return rb;
    return nullptr;
}

glm::vec3 Collider::worldCenter() const { return transform().TransformPoint(center); }

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) { t.field("size", &BoxCollider::size); }

void BoxCollider::CheckFields() {
    bool ok = true;
    // Usable stands left of && so that it still runs, and repairs, after an earlier component
    // failed.
    for (glm::length_t i = 0; i < 3; ++i) ok = Usable(size[i], 1) && ok;
    if (!ok) FieldDefaulted("size", "1 for each bad component");
}

ColliderShape BoxCollider::WorldShape(const glm::vec3& s) const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    // The minimum applies to the full size before halving, so a half extent can be as small as
    // 5e-5.
    shape.halfExtents = {Extent(size.x * s.x) * 0.5f, Extent(size.y * s.y) * 0.5f,
                         Extent(size.z * s.z) * 0.5f};
    return shape;
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) { t.field("radius", &SphereCollider::radius); }

void SphereCollider::CheckFields() {
    if (!Usable(radius, 0.5f)) FieldDefaulted("radius", "0.5");
}

ColliderShape SphereCollider::WorldShape(const glm::vec3& s) const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.radius = Extent(radius * std::max(MaxAbs(s.x, s.y), std::abs(s.z)));
    return shape;
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    t.field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

void CapsuleCollider::CheckFields() {
    if (!Usable(radius, 0.5f)) FieldDefaulted("radius", "0.5");
    if (!Usable(height, 2)) FieldDefaulted("height", "2");
    if (direction < 0 || direction > 2) {
        direction = 1;
        FieldDefaulted("direction", "1 (y)");
    }
}

ColliderShape CapsuleCollider::WorldShape(const glm::vec3& s) const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    // Checked again because direction is a public field that can change after CheckFields ran.
    shape.axis = direction >= 0 && direction <= 2 ? direction : 1;
    const int a = shape.axis;
    const float along = std::abs(s[a]);
    // The modulo picks the two axes across the capsule: for axis 2 they are 0 and 1.
    const float across = MaxAbs(s[(a + 1) % 3], s[(a + 2) % 3]);
    shape.radius = Extent(radius * across);
    // Keeps room for both caps. Radius 0.5 and height 2 along y at scale (3, 1, 1) give radius 1.5
    // and height 3, a sphere.
    shape.height = std::max(Extent(height * along), 2 * shape.radius);
    return shape;
}

}  // namespace vm
