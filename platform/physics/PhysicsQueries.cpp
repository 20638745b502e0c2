// Queries of the physics world: ray casts with layer masks and trigger handling, and the capsule
// sweeps and overlap tests that carry a CharacterController.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

// Hits on surfaces a sweep moves along or away from are not obstacles.
constexpr float kAlongSurface = 1e-4f;
// Overlaps shallower than this are left alone, and the same amount is added to a push so the
// capsule ends just clear.
constexpr float kPenetrationSlop = 1e-4f;
constexpr int kDepenetrationPasses = 4;

const ProxyInfo* InfoOf(const btCollisionObject* object) {
    return object ? static_cast<const ProxyInfo*>(object->getUserPointer()) : nullptr;
}
const ProxyInfo* InfoOf(const btBroadphaseProxy* proxy) {
    return InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Bullet may report a normal in the object's own axes; that one is rotated by the object's basis.
// A zero normal stays zero instead of being divided by its length.
glm::vec3 WorldNormal(const btCollisionObject* object, const btVector3& normal, bool inWorldSpace) {
    const btVector3 n = inWorldSpace ? normal : object->getWorldTransform().getBasis() * normal;
    const float length = n.length();
    return length > 0 ? ToGlm(n / length) : glm::vec3(0.0f);
}

// Turns Bullet's ray results into RaycastHits. The returned fraction tells Bullet how far it still
// has to look: closest mode shortens it to the hit, while all mode and rejected hits leave it as
// it was, so farther objects are still reported.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    btVector3 from;
    btVector3 to;
    glm::vec3 direction{0.0f};
    float length = 0;
    LayerMask mask = kAllLayers;
    bool triggers = true;
    bool all = false;
    std::vector<RaycastHit> hits;  // every hit when `all`, else the closest

    // Layers are not tested here because one compound body can hold colliders of several layers;
    // addSingleResult tests them per collider.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ProxyInfo* info = InfoOf(proxy);
        return info && (triggers || !info->trigger);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ProxyInfo* info = InfoOf(r.m_collisionObject);
        // For a compound Bullet passes the child's index as the triangle index; ColliderOf picks
        // the collider from it.
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = info ? PhysicsWorld::ColliderOf(*info, part) : nullptr;
        if (!c || !LayerInMask(c->gameObject().layer, mask)) return m_closestHitFraction;
        const glm::vec3 normal = WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace);
        // A ray that starts inside a shape leaves it: not a hit.
        if (glm::dot(normal, direction) > 0) return m_closestHitFraction;
        RaycastHit hit;
        hit.point = ToGlm(from.lerp(to, r.m_hitFraction));
        hit.normal = normal;
        hit.distance = r.m_hitFraction * length;
        hit.collider = c;
        hit.rigidbody = c->attachedRigidbody();
        if (all) {
            hits.push_back(hit);
            return m_closestHitFraction;
        }
        hits.assign(1, hit);
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

/// Filters shared by capsule sweeps and overlap tests: solids only, never the capsule itself or
/// the colliders of its own object and children.
bool Blocks(const ColliderNative& capsule, const ProxyInfo* info, bool dynamicToo) {
    if (!info || info->trigger || info->collider == &capsule) return false;
    // Sweeps stop at dynamic bodies, but overlap tests pass false here, so Depenetrate does not
    // shift the capsule out of them.
    if (!dynamicToo && info->kind == BodyKind::Dynamic) return false;
    return !PhysicsWorld::OwnedByCapsule(capsule, *info);
}

struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
    const ColliderNative* capsule = nullptr;
    btVector3 direction;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(*capsule, InfoOf(proxy), true);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The normal must face the motion. Moving along (1, 0, 0), a floor normal of (0, 1, 0)
        // gives 0 and is ignored, while a wall normal of (-1, 0, 0) gives -1 and counts. Scaling
        // by the normal's length saves normalising it; direction must be a unit vector.
        if (n.dot(direction) > -kAlongSurface * n.length()) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct SurfaceCallback final : btCollisionWorld::ClosestRayResultCallback {
    SurfaceCallback(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
    const ColliderNative* capsule = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(*capsule, InfoOf(proxy), true);
    }
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    const ColliderNative* capsule = nullptr;
    const btCollisionObject* probe = nullptr;
    // Bullet reports overlap as a negative distance, so starting at 0 lets just real overlaps in,
    // and the deepest one wins.
    float deepest = 0;
    btVector3 push{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(*capsule, InfoOf(proxy), false);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float d = cp.getDistance();
        if (d >= deepest) return 0;
        deepest = d;
        // The normal points from the second object to the first: out of the obstacle when the
        // probe is the first.
        push = a->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0;
    }
};

}  // namespace

std::vector<RaycastHit> PhysicsWorld::CastRay(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance, LayerMask mask, QueryTriggers triggers,
                                              bool all) {
    PrepareQuery();
    const float d = glm::length(direction);
    // The negated comparisons also reject NaN, and a NaN or infinity in one coordinate makes the
    // sum non-finite. An infinite maxDistance is allowed, as the length is cut below.
    if (colliders_.empty() || !(d > 0) || !std::isfinite(d) || !(maxDistance > 0) ||
        !std::isfinite(origin.x + origin.y + origin.z))
        return {};
    // An endless ray ends where the world does: a long ray loses precision in its fractions.
    btVector3 lo, hi;
    broadphase_.getBroadphaseAabb(lo, hi);
    float reach = 0;
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of corner choose between low and high per axis: 5, binary 101, is high x, low
        // y, high z. The farthest corner bounds the distance to anything in the world.
        const btVector3 p((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(),
                          (corner & 4) ? hi.z() : lo.z());
        reach = std::max(reach, (p - ToBt(origin)).length());
    }
    RayCallback cb;
    cb.all = all;
    cb.direction = direction / d;
    // The extra metre keeps surfaces at the very edge of the bounds inside the ray. With the
    // farthest corner 30 m away, an endless ray is 31 m long.
    cb.length = std::min(maxDistance, reach + 1.0f);
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + cb.direction * cb.length);
    cb.mask = mask;
    cb.triggers = triggers == QueryTriggers::Collide;
    world_.rayTest(cb.from, cb.to, cb);
    // Bullet reports hits in no useful order. Equal distances fall back to the collider id, so the
    // result is repeatable.
    std::sort(cb.hits.begin(), cb.hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->id() < b.collider->id();
    });
    return std::move(cb.hits);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, LayerMask mask, QueryTriggers triggers) {
    std::vector<RaycastHit> hits = CastRay(origin, direction, maxDistance, mask, triggers, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, LayerMask mask, QueryTriggers triggers) {
    return CastRay(origin, direction, maxDistance, mask, triggers, true);
}

std::optional<PhysicsWorld::SweepHit> PhysicsWorld::SweepCapsule(const ColliderNative& capsule,
                                                                 const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    if (!(length > 1e-7f) || !capsule.sweepShape) return std::nullopt;
    const btTransform start(btQuaternion::getIdentity(), ToBt(from));
    const btTransform end(btQuaternion::getIdentity(), ToBt(to));
    SweepCallback cb(start.getOrigin(), end.getOrigin());
    cb.capsule = &capsule;
    cb.direction = ToBt(d / length);
    world_.convexSweepTest(capsule.sweepShape.get(), start, end, cb, 0);
    if (!cb.hasHit()) return std::nullopt;
    SweepHit hit;
    // The fraction is of the whole move: 0.25 of a 2 m move lets the centre travel 0.5 m before
    // contact.
    hit.distance = cb.m_closestHitFraction * length;
    const float n = cb.m_hitNormalWorld.length();
    // Without a usable normal, the obstacle is taken to face straight against the motion.
    hit.normal = n > 0 ? ToGlm(cb.m_hitNormalWorld / n) : -d / length;
    hit.point = ToGlm(cb.m_hitPointWorld);
    return hit;
}

std::optional<glm::vec3> PhysicsWorld::SurfaceNormal(const ColliderNative& capsule, const glm::vec3& point,
                                                     const glm::vec3& normal) {
    // Just inside the obstacle, seen from above: the face there, not the rounded contact.
    glm::vec3 into(-normal.x, 0.0f, -normal.z);
    const float l = glm::length(into);
    // A step of 1 cm into the obstacle: normal (0.6, 0.8, 0) gives (-0.01, 0, 0). A nearly
    // vertical normal has no clear horizontal direction, so there the ray goes through the point
    // itself.
    into = l > 1e-4f ? into / l * 0.01f : glm::vec3(0.0f);
    const btVector3 from = ToBt(point + into + glm::vec3(0, 0.05f, 0));
    const btVector3 to = ToBt(point + into - glm::vec3(0, 0.05f, 0));
    SurfaceCallback cb(from, to);
    cb.capsule = &capsule;
    world_.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    const float n = cb.m_hitNormalWorld.length();
    if (!(n > 0)) return std::nullopt;
    return ToGlm(cb.m_hitNormalWorld / n);
}

// Moves the capsule out of the deepest overlap, then tests again from the new place, since leaving
// one wall can press it into another. The pass limit bounds the work, so the returned centre may
// still overlap in a tight spot.
glm::vec3 PhysicsWorld::Depenetrate(const ColliderNative& capsule, glm::vec3 centre) {
    if (!capsule.sweepShape) return centre;
    btCollisionObject probe;
    probe.setCollisionShape(capsule.sweepShape.get());
    for (int pass = 0; pass < kDepenetrationPasses; ++pass) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
        // Made anew in each pass, because the deepest value of the last pass would hide shallower
        // overlaps.
        OverlapCallback cb;
        cb.capsule = &capsule;
        cb.probe = &probe;
        world_.contactTest(&probe, cb);
        if (cb.deepest > -kPenetrationSlop || cb.push.length2() == 0) break;
        // An overlap of 0.03 m pushes by 0.0301 m.
        centre += ToGlm(cb.push.normalized()) * (-cb.deepest + kPenetrationSlop);
    }
    return centre;
}

void PhysicsWorld::PlaceCapsule(ColliderNative& capsule, const glm::vec3& centre) {
    if (!capsule.object) return;
    capsule.pose = Pose{centre, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
    // Set here rather than from the Transform: the next sync must compare with it afresh, even
    // if the Transform is put back to the values the chain last saw.
    capsule.chain.Forget();
    capsule.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    // Refreshes the broadphase bounds at once, so queries made before the next step find the
    // capsule at its new place.
    world_.updateSingleAabb(capsule.object.get());
}

}  // namespace vm
