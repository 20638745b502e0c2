// The Bullet side of the physics service (world, objects for colliders and bodies, contacts,
// queries). Included only by platform/physics sources, so Bullet's headers stay in this folder.
#pragma once

#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactHandler.h"
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vm {

class Engine;
class Log;

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

inline bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline constexpr int kAllFilter = btBroadphaseProxy::AllFilter;

/// What a Bullet object's side of a contact counts as for the contact rules.
enum class BodyKind : std::uint8_t { Static, Kinematic, Dynamic, Controller };

struct BodyNative;
struct ColliderNative;

/// The local position, rotation and scale of a Transform and of each of its ancestors, as last
/// seen. A world pose and scale are worked out from these values alone, so while they compare
/// equal the pose is what it was and no matrix needs to be built. Transforms are plain fields
/// without a change flag: comparing them costs a few loads per level of the hierarchy, where
/// building the world pose costs a matrix product per level.
class PoseChain {
public:
    /// Compares with `t`'s values and keeps them; true when any differ (always after Forget).
    bool Refresh(const Transform& t);
    /// The next Refresh reports a change: for when the pose in Bullet was set from elsewhere.
    void Forget() { links_.clear(); }

private:
    struct Link {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };
    std::vector<Link> links_;  // the transform first, then its ancestors
};

/// The user pointer of every Bullet object of the world: one collider's own object, or a body.
struct ProxyInfo {
    BodyKind kind = BodyKind::Static;
    bool trigger = false;
    ColliderNative* collider = nullptr;  ///< own object of a static or trigger collider, or a capsule
    BodyNative* body = nullptr;          ///< a body's object; its solid colliders are its shape's parts
};

/// A contact handler as a collider keeps it: the component, which reads null once destroyed, and
/// its ContactHandler side, found once when the list was built.
struct HandlerRef {
    Ref<Component> component;
    ContactHandler* handler = nullptr;
};

/// The contact handlers among one object's components, as of a version of its component list.
struct HandlerList {
    Ref<GameObject> object;
    std::uint32_t version = 0;
    std::vector<HandlerRef> handlers;
};

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool operator==(const Pose&) const = default;
};

/// A collider as the world holds it. A solid collider of a body is a part of the body's shape;
/// every other collider (static, trigger, character capsule) has a Bullet object of its own.
struct ColliderNative {
    Collider* collider = nullptr;
    CharacterController* controller = nullptr;  ///< set for a character capsule
    std::uint64_t id = 0;

    // As last built; compared with the component each sync.
    bool represented = false;
    BodyNative* body = nullptr;         ///< the body it moves with (solid part or attached trigger)
    ColliderNative* carrier = nullptr;  ///< without a body: the character capsule it rides on
    BodyKind kind = BodyKind::Static;
    bool trigger = false;
    Transform* parentSeen = nullptr;
    ColliderShape shape;
    glm::vec3 centerBuilt{0.0f};
    float skinBuilt = 0;

    std::unique_ptr<btCollisionShape> btShape;  ///< the shape in the world
    std::unique_ptr<btConvexShape> sweepShape;  ///< capsule: the real capsule (btShape is inflated)
    std::unique_ptr<btCollisionObject> object;  ///< own object; null while it is a body's part
    Pose pose;                                  ///< own object's pose as given to Bullet
    /// What `pose` and `scaleRead` were worked out from; `poseStale` is set each sync in which
    /// the chain or the centre differs, and cleared once the pose has been read again.
    PoseChain chain;
    glm::vec3 centerRead{0.0f};
    glm::vec3 scaleRead{1.0f};  ///< the Transform's lossy scale
    bool poseStale = true;
    ProxyInfo proxy;
    /// The handlers on the collider's object ([0]) and on its body's object when that is another
    /// ([1]). Each is built again only when its object or that object's component list changed
    /// (components added, marked for destroy or removed), so contacts never search the components.
    HandlerList handlers[2];
};

/// A Rigidbody as the world holds it: one Bullet rigid body whose shape is its single solid
/// collider (when that sits at the body's origin) or a compound of all of them.
struct BodyNative {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;  ///< null while the single part is used directly
    std::vector<ColliderNative*> parts;         ///< solid colliders, in compound child order
    std::vector<btTransform> partPoses;         ///< each part's pose relative to the body
    bool dirty = true;                          ///< parts changed: rebuild shape and mass
    bool writtenAsleep = false;                 ///< written back once since it fell asleep
    bool inWorld = false;

    // As last built or written; a difference is a change made by game code.
    bool kinematicBuilt = false;
    float massBuilt = -1;
    bool gravityBuilt = true;
    RigidbodyConstraints constraintsBuilt = RigidbodyConstraints::None;
    glm::vec3 dampingBuilt{-1.0f};  ///< drag, angular drag and step length the damping was set for
    Pose written;
    glm::vec3 velocityWritten{0.0f};
    glm::vec3 angularWritten{0.0f};

    btTransform previousStep;      ///< kinematic: pose at the previous step
    glm::vec3 linearBefore{0.0f};  ///< velocity just before the step, for contacts
    glm::vec3 angularBefore{0.0f};
    glm::vec3 centreBefore{0.0f};
    ProxyInfo proxy;
};

inline btTransform PoseToBt(const Pose& p) {
    return btTransform(ToBt(glm::normalize(p.rotation)), ToBt(p.position));
}

/// The pose of a collider's shape: its object's pose moved by the scaled centre. A character
/// capsule stays upright whatever its object's rotation.
inline Pose ColliderPose(const ColliderNative& n) {
    const Transform& t = n.collider->transform();
    if (n.controller) return Pose{n.collider->worldCenter(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
    if (!t.parent() && n.collider->center == glm::vec3(0.0f)) return Pose{t.localPosition, t.localRotation};
    return Pose{t.TransformPoint(n.collider->center), t.rotation()};
}

/// Read every step for every body: a root object's pose is its local one, without matrices.
inline Pose BodyPose(const Rigidbody& rb) {
    const Transform& t = rb.transform();
    if (!t.parent()) return Pose{t.localPosition, t.localRotation};
    return Pose{t.position(), t.rotation()};
}

/// Pair of colliders in contact: ids in ascending order, trigger pairs apart from collisions.
struct PairKey {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool trigger = false;
    auto operator<=>(const PairKey&) const = default;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld();

    void SetEngine(Engine* engine) { engine_ = engine; }
    Engine* engine() const { return engine_; }

    glm::vec3 gravity() const { return gravity_; }
    void SetGravity(const glm::vec3& g);
    bool autoSyncTransforms = false;

    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    std::size_t colliderCount() const { return colliders_.size(); }
    std::size_t bodyCount() const { return bodies_.size(); }
    const PhysicsCounters& counters() const { return counters_; }

    void SyncTransforms();
    /// One step: sync, forces, Bullet, write-back, contact collection and dispatch.
    void Step(float dt);

    // Queries
    /// Brings the world up to date before a query (topology always, poses when auto-syncing).
    void PrepareQuery();
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      LayerMask mask, QueryTriggers triggers);
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       LayerMask mask, QueryTriggers triggers);

    // Character capsules
    struct SweepHit {
        float distance = 0;  ///< along the sweep, from its start
        glm::vec3 normal{0.0f};
        glm::vec3 point{0.0f};
    };
    /// First solid surface the capsule meets going from `from` to `to` (centres), ignoring
    /// surfaces it moves away from or along.
    std::optional<SweepHit> SweepCapsule(const ColliderNative& capsule, const glm::vec3& from,
                                         const glm::vec3& to);
    /// The normal of the face just under a contact at `point` (whose contact normal is `normal`):
    /// tells the top of a step, met at its edge, from a steep slope. Empty when there is none.
    std::optional<glm::vec3> SurfaceNormal(const ColliderNative& capsule, const glm::vec3& point,
                                           const glm::vec3& normal);
    /// Pushes the capsule at `centre` out of the static and kinematic solids it overlaps.
    glm::vec3 Depenetrate(const ColliderNative& capsule, glm::vec3 centre);
    /// Moves the capsule's own object to `centre`.
    void PlaceCapsule(ColliderNative& capsule, const glm::vec3& centre);
    /// Rebuilds the capsule's shapes when its size fields or scale changed.
    void RefreshCapsule(ColliderNative& capsule);

    bool WouldPair(const ProxyInfo& a, const ProxyInfo& b) const;
    /// The collider behind one side of a Bullet contact or hit (`part`: compound child or -1).
    static Collider* ColliderOf(const ProxyInfo& info, int part) {
        if (info.collider) return info.collider->collider;
        if (!info.body || info.body->parts.empty()) return nullptr;
        if (!info.body->compound) return info.body->parts.front()->collider;
        if (part < 0 || part >= static_cast<int>(info.body->parts.size())) return nullptr;
        return info.body->parts[static_cast<std::size_t>(part)]->collider;
    }
    static GameObject& ObjectOf(const ProxyInfo& info);
    /// True when `capsule`'s object is `info`'s object or one of its ancestors.
    static bool OwnedByCapsule(const ColliderNative& capsule, const ProxyInfo& info);

private:
    static constexpr std::size_t kMaxPointsPerPair = 8;
    /// A pair that touched after the latest step. A leaving collider drops its records, so the
    /// pointers stay valid.
    struct PairRecord {
        PairKey key;
        Collider* low = nullptr;
        Collider* high = nullptr;
        glm::vec3 relativeVelocity{0.0f};  // high minus low
    };
    /// A pair found touching in this step's manifolds.
    struct Touch {
        PairRecord pair;
        const ProxyInfo* lowInfo = nullptr;
        const ProxyInfo* highInfo = nullptr;
        glm::vec3 pointSum{0.0f};
        int pointCount = 0;
        std::uint32_t first = 0;  // its points in points_, seen from the low collider
        std::uint32_t kept = 0;
        bool known = false;  // touched after the previous step too
    };
    enum class EventKind { Enter, Stay, Exit };
    struct Event {
        EventKind kind = EventKind::Enter;
        bool trigger = false;
        Ref<Collider> low;
        Ref<Collider> high;
        glm::vec3 relativeVelocity{0.0f};
        const Touch* touch = nullptr;  // null for an exit
    };

    std::vector<RaycastHit> CastRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                    LayerMask mask, QueryTriggers triggers, bool all);
    void ResolveTopology();
    struct Attachment {
        BodyNative* body = nullptr;
        ColliderNative* carrier = nullptr;
    };
    /// The nearest Rigidbody or CharacterController on the collider's object or an ancestor.
    Attachment FindAttachment(const ColliderNative& n) const;
    static const void* OwnerOf(const ProxyInfo& info);
    void Unrepresent(ColliderNative& n);
    /// Notes whether the collider's Transform chain or centre changed since the last sync.
    static void RefreshChain(ColliderNative& n);
    void Represent(ColliderNative& n);
    void BuildShape(ColliderNative& n);
    void RebuildBody(BodyNative& b);
    void SyncPoses();
    void SyncBodyProperties(float dt);
    void ApplyForces();
    void SnapshotVelocities(float dt);
    void WriteBack(float dt);
    void CollectContacts();
    void Dispatch();
    void Deliver(Collider& self, Collider& other, const Event& e, bool low);
    /// `list` brought up to date with `object`'s components.
    const std::vector<HandlerRef>& HandlersOf(HandlerList& list, GameObject& object);
    glm::vec3 VelocityAt(const ProxyInfo& info, const glm::vec3& point) const;
    void DropPairsOf(std::uint64_t id);
    void Warn(const std::string& what) const;

    Engine* engine_ = nullptr;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};

    struct PairFilter final : btOverlapFilterCallback {
        const PhysicsWorld* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    PairFilter filter_;

    std::vector<std::unique_ptr<ColliderNative>> colliders_;  // in the order they joined
    std::vector<std::unique_ptr<BodyNative>> bodies_;
    bool topologyDirty_ = false;
    std::vector<PairRecord> pairs_;  // touching after the latest step, by key
    // Scratch of each step, kept for their capacity.
    std::vector<Touch> touches_;
    std::vector<ContactPoint> points_;
    std::vector<std::uint32_t> order_;
    std::vector<PairRecord> nextPairs_;
    std::vector<PairRecord> exits_;
    std::vector<Event> events_;
    std::vector<HandlerRef> delivering_;  // the handlers of one Deliver, as they were before it
    Collision collision_;                 // the record of one Deliver
    PhysicsCounters counters_;
    float lastDt_ = 0.02f;
    bool stepping_ = false;  // a contact handler cannot run a step of its own
};

}  // namespace vm
