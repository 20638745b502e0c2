// The Bullet world of one engine: which Bullet object stands for which collider or body, keeping
// their shapes and poses in step with the components and Transforms, and the step itself.
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vm {

namespace {

// Exact comparison with no tolerance: SyncPoses uses it to leave alone the compound children whose
// relative pose came out the same to the last digit.
bool SameTransform(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
}

// `height` is the full height including both caps, while Bullet wants only the cylinder between
// them. Radius 0.5 and height 2 give a cylinder of 1; height 0.8 would give -0.2, which is clamped
// to 0 and leaves a sphere. An axis other than 0 or 2 means Y.
std::unique_ptr<btConvexShape> MakeCapsule(int axis, float radius, float height) {
    const float cylinder = std::max(height - 2 * radius, 0.0f);
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// World

PhysicsWorld::PhysicsWorld() {
    // The pair cache keeps a pointer to `filter_`, so it has to be in place before the first
    // object is added, or that object's pairs would be judged by Bullet's group masks instead.
    filter_.world = this;
    world_.getPairCache()->setOverlapFilterCallback(&filter_);
    world_.setGravity(ToBt(gravity_));
    // Static objects sleep and are refreshed by hand when they move.
    world_.setForceUpdateAllAabbs(false);
}

// `colliders_` and `bodies_` are declared after `world_` and so are destroyed before it. Taking
// their objects out here keeps the Bullet world from holding pointers to freed objects while it
// shuts down.
PhysicsWorld::~PhysicsWorld() {
    for (auto& n : colliders_)
        if (n->object) world_.removeCollisionObject(n->object.get());
    for (auto& b : bodies_)
        if (b->inWorld) world_.removeRigidBody(b->body.get());
}

void PhysicsWorld::Warn(const std::string& what) const {
    if (engine_) engine_->log().Warning("physics: " + what);
}

// A NaN or infinite component would spread into body velocities and positions at the next step, so
// such a vector is refused whole and the old gravity stays.
void PhysicsWorld::SetGravity(const glm::vec3& g) {
    if (!IsFinite(g)) {
        Warn("gravity is not finite, kept as it was");
        return;
    }
    gravity_ = g;
    world_.setGravity(ToBt(g));  // bodies without gravity carry BT_DISABLE_WORLD_GRAVITY
    for (auto& b : bodies_)
        if (b->body && b->inWorld) b->body->activate(true);
}

// Bullet asks this when two bounding boxes start to overlap and keeps the pair it accepts. An
// object whose kind or trigger state changes must therefore leave the world and be added again, as
// Unrepresent followed by Represent does.
bool PhysicsWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    const auto* ia = static_cast<const ProxyInfo*>(oa->getUserPointer());
    const auto* ib = static_cast<const ProxyInfo*>(ob->getUserPointer());
    return ia && ib && world->WouldPair(*ia, *ib);
}

// Decides from kinds and ownership alone. A capsule against a static wall gives false, since
// neither is dynamic, but the same capsule against a static trigger gives true. Two solid
// kinematic objects do not pair either.
bool PhysicsWorld::WouldPair(const ProxyInfo& a, const ProxyInfo& b) const {
    if (a.kind == BodyKind::Static && b.kind == BodyKind::Static) return false;
    // Parts and riders of one body or one character capsule never meet each other.
    const void* ownerA = OwnerOf(a);
    const void* ownerB = OwnerOf(b);
    // A null owner means a collider that belongs to nothing, so two nulls must not count as the
    // same owner.
    if (ownerA && ownerA == ownerB) return false;
    // OwnerOf gives null for the capsule itself, so the owner test above cannot match it with its
    // riders. The walk up the hierarchy does, from either side.
    if (a.kind == BodyKind::Controller && OwnedByCapsule(*a.collider, b)) return false;
    if (b.kind == BodyKind::Controller && OwnedByCapsule(*b.collider, a)) return false;
    if (a.trigger || b.trigger) return true;  // one side moves: checked above
    return a.kind == BodyKind::Dynamic || b.kind == BodyKind::Dynamic;
}

// Yields an address used only as an identity. A trigger attached to a body returns the same
// BodyNative as the body's own object, which is what keeps the two from pairing.
const void* PhysicsWorld::OwnerOf(const ProxyInfo& info) {
    if (info.body) return info.body;
    if (!info.collider) return nullptr;
    if (info.collider->body) return info.collider->body;
    return info.collider->carrier;
}

// Needs `collider` or `body` to be set; with neither, the second branch would dereference null.
GameObject& PhysicsWorld::ObjectOf(const ProxyInfo& info) {
    return info.collider ? info.collider->collider->gameObject() : info.body->rb->gameObject();
}

// Walks the live parent chain rather than the stored carrier, so a Rigidbody parented below the
// character counts too, although FindAttachment gives that body's colliders to the body.
bool PhysicsWorld::OwnedByCapsule(const ColliderNative& capsule, const ProxyInfo& info) {
    const GameObject& owner = capsule.collider->gameObject();
    for (const Transform* t = &ObjectOf(info).transform(); t; t = t->parent())
        if (&t->gameObject() == &owner) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Membership

void PhysicsWorld::AddCollider(Collider& c) {
    // Registering twice does nothing. The record lives on the heap, so the pointers to it in
    // `native_` and `proxy` hold while the vector grows. No Bullet object exists until the next
    // ResolveTopology.
    if (c.native_) return;
    auto n = std::make_unique<ColliderNative>();
    n->collider = &c;
    n->controller = dynamic_cast<CharacterController*>(&c);
    n->id = c.id_;
    n->proxy.collider = n.get();
    c.native_ = n.get();
    colliders_.push_back(std::move(n));
    topologyDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderNative* n = c.native_;
    if (!n) return;
    // The contact records hold plain Collider pointers, so they go while this collider still
    // exists.
    DropPairsOf(n->id);
    BodyNative* body = n->body;
    // Read before Unrepresent, which clears `represented` and drops the object this test depends
    // on.
    const bool part = n->represented && !n->object && body;
    Unrepresent(*n);
    // The body's shape still points at this collider's shape: rebuild it before that goes.
    if (part) RebuildBody(*body);
    for (auto& other : colliders_)
        if (other->carrier == n) {
            other->carrier = nullptr;  // its riders are re-resolved before the next use
            topologyDirty_ = true;
        }
    c.native_ = nullptr;
    c.physics_ = nullptr;
    std::erase_if(colliders_, [n](const auto& p) { return p.get() == n; });
}

// Only registers the body. The dirty flag makes the next ResolveTopology find the colliders that
// belong to it and then build the Bullet body from them.
void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.native_) return;
    auto b = std::make_unique<BodyNative>();
    b->rb = &rb;
    b->proxy.body = b.get();
    rb.native_ = b.get();
    bodies_.push_back(std::move(b));
    topologyDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyNative* b = rb.native_;
    if (!b) return;
    if (b->inWorld) world_.removeRigidBody(b->body.get());
    b->inWorld = false;
    // Its colliders become static (or join a body further up) at the next resolve.
    for (auto& n : colliders_) {
        // Detached by hand instead of through Unrepresent, whose bookkeeping on the body's part
        // list is pointless for a body about to be erased. With `represented` cleared, the next
        // resolve cannot skip the collider, and its `btShape` is kept for reuse.
        if (n->body != b) continue;
        if (n->object) world_.removeCollisionObject(n->object.get());
        n->object.reset();
        n->body = nullptr;
        n->represented = false;
    }
    rb.native_ = nullptr;
    rb.physics_ = nullptr;
    std::erase_if(bodies_, [b](const auto& p) { return p.get() == b; });
    topologyDirty_ = true;
}

// The search starts at the collider's own object and the first registered component wins, so a
// collider under a Rigidbody that itself sits under a character goes with the Rigidbody.
// Components without a native record are passed over. A capsule attaches to nothing.
PhysicsWorld::Attachment PhysicsWorld::FindAttachment(const ColliderNative& n) const {
    if (n.controller) return {};
    for (const Transform* at = &n.collider->transform(); at; at = at->parent())
        for (const auto& component : at->gameObject().components()) {
            if (auto* rb = dynamic_cast<Rigidbody*>(component.get()); rb && rb->native_)
                return {rb->native_, nullptr};
            if (auto* cc = dynamic_cast<CharacterController*>(component.get()); cc && cc->native_)
                return {nullptr, cc->native_};
        }
    return {};
}

void PhysicsWorld::ResolveTopology() {
    topologyDirty_ = false;
    for (auto& n : colliders_) {
        const Attachment a = FindAttachment(*n);
        const bool trigger = !n->controller && n->collider->isTrigger;
        // Order matters: a capsule is a Controller first, then a body decides by `isKinematic`,
        // then a rider of a capsule counts as Kinematic, and what remains is Static.
        const BodyKind kind = n->controller ? BodyKind::Controller
                              : a.body ? (a.body->rb->isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic)
                              : a.carrier ? BodyKind::Kinematic
                                          : BodyKind::Static;
        n->parentSeen = n->collider->transform().parent();
        // Colliders whose attachment, trigger state and kind are unchanged keep their Bullet
        // object, and with it the pairs Bullet has cached.
        if (n->represented && n->body == a.body && n->carrier == a.carrier && n->trigger == trigger &&
            n->kind == kind)
            continue;
        // Must run while `n->body` still names the old body, because it removes the collider from
        // that body's part list.
        Unrepresent(*n);
        n->body = a.body;
        n->carrier = a.carrier;
        n->trigger = trigger;
        n->kind = kind;
        Represent(*n);
    }
    // Bodies come after the colliders so that each part list is complete before a shape is built
    // from it.
    for (auto& b : bodies_)
        if (b->dirty || !b->inWorld || b->kinematicBuilt != b->rb->isKinematic) RebuildBody(*b);
}

// Undoes either form a collider can take: an own object leaves the world before it is freed, while
// a solid part leaves its body's list. The body is only marked dirty, so the caller has to see to
// the rebuild. `btShape` survives for the next Represent.
void PhysicsWorld::Unrepresent(ColliderNative& n) {
    if (!n.represented) return;
    if (n.object) {
        world_.removeCollisionObject(n.object.get());
        n.object.reset();
    } else if (n.body) {
        std::erase(n.body->parts, &n);
        n.body->dirty = true;
    }
    n.represented = false;
}

// Assigning `btShape` frees the previous shape, so whatever uses it must be out of the world first
// and be given the new shape before it returns.
void PhysicsWorld::BuildShape(ColliderNative& n) {
    const glm::vec3 scale = n.collider->transform().lossyScale();
    n.shape = n.collider->WorldShape(scale);
    n.centerBuilt = n.collider->center;
    const ColliderShape& s = n.shape;
    if (n.controller) {
        // The object in the world carries the skin, so that what the capsule stops against (a
        // skin away) touches it; sweeps use the capsule itself.
        const float skin =
            std::isfinite(n.controller->skinWidth) ? std::max(n.controller->skinWidth, 0.0f) : 0.0f;
        // Stores the field as it was given, not the clamped skin, because RefreshCapsule compares
        // against the raw field; a negative width would otherwise look changed at each sync.
        n.skinBuilt = n.controller->skinWidth;
        // The skin is added all round: radius 0.5, height 2 and skin 0.08 become radius 0.58 and
        // height 2.16, with the cylinder still 1 long.
        n.btShape = MakeCapsule(1, s.radius + skin, s.height + 2 * skin);
        n.sweepShape = MakeCapsule(1, s.radius, s.height);
        return;
    }
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            n.btShape = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
            break;
        case ColliderShape::Kind::Sphere:
            n.btShape = std::make_unique<btSphereShape>(s.radius);
            break;
        case ColliderShape::Kind::Capsule:
            n.btShape = MakeCapsule(s.axis, s.radius, s.height);
            break;
    }
}

void PhysicsWorld::Represent(ColliderNative& n) {
    if (!n.btShape) BuildShape(n);
    // The proxy must be filled in before the object is added, since adding it can already ask the
    // pair filter about its neighbours.
    n.proxy.kind = n.kind;
    n.proxy.trigger = n.trigger;
    n.represented = true;
    if (n.body && !n.trigger) {
        auto& parts = n.body->parts;
        // Parts stay sorted by id, so adding id 5 to 3 and 9 gives 3, 5, 9. This order is also
        // that of `partPoses` and of the compound's children, and ColliderOf looks colliders up by
        // that index.
        parts.insert(
            std::upper_bound(parts.begin(), parts.end(), &n,
                             [](const ColliderNative* a, const ColliderNative* b) { return a->id < b->id; }),
            &n);
        n.body->dirty = true;
        return;
    }
    n.pose = ColliderPose(n);
    // Makes the next sync read the pose once more; if the Transform has not moved, it equals
    // `pose` and nothing is sent to Bullet.
    n.chain.Forget();
    if (n.controller) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, n.btShape.get());
        auto body = std::make_unique<btRigidBody>(info);
        // Kinematic: Bullet takes its velocity from how far Move carried it between steps, so
        // that dynamic bodies in its way are pushed and wake up.
        body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setCenterOfMassTransform(PoseToBt(n.pose));
        body->forceActivationState(DISABLE_DEACTIVATION);
        body->setUserPointer(&n.proxy);
        world_.addRigidBody(body.get(), kAllFilter, kAllFilter);
        n.object = std::move(body);
        return;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(n.btShape.get());
    // Solid parts of a body have returned above, so a body here means an attached trigger, while a
    // carrier can come with a solid or a trigger.
    const bool moving = n.body || n.carrier;
    int flags = moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Bullet still finds the contacts of such an object, but the solver does not push anything
    // apart because of them.
    if (n.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setWorldTransform(PoseToBt(n.pose));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    // A collider riding on a body or a capsule keeps looking for overlaps; a static one sleeps.
    object->forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    object->setUserPointer(&n.proxy);
    world_.addCollisionObject(object.get(), kAllFilter, kAllFilter);
    n.object = std::move(object);
}

// ---------------------------------------------------------------------------------------------
// Keeping in step with the components

bool PoseChain::Refresh(const Transform& t) {
    // Three, four and three floats with no padding; padding bytes would hold arbitrary values and
    // make equal links compare as different.
    static_assert(sizeof(Link) == 10 * sizeof(float), "Link is compared as plain bytes");
    bool changed = false;
    std::size_t i = 0;
    for (const Transform* at = &t; at; at = at->parent(), ++i) {
        const Link now{at->localPosition, at->localRotation, at->localScale};
        // The hierarchy is deeper than last time, or Forget emptied the list. The loop goes on to
        // the root even after a change, so that each stored level is current for the next
        // comparison.
        if (i == links_.size()) {
            links_.push_back(now);
            changed = true;
            continue;
        }
        // Bit for bit: the same bits give the same pose (a NaN included), and the rare values
        // that differ only in bits (0 and -0) cost one more read.
        if (std::memcmp(&links_[i], &now, sizeof(Link)) == 0) continue;
        links_[i] = now;
        changed = true;
    }
    // Fewer levels than before: with four links kept and two levels now, the two left over are cut
    // off and count as a change.
    if (i != links_.size()) {
        links_.resize(i);
        changed = true;
    }
    return changed;
}

void PhysicsWorld::RefreshChain(ColliderNative& n) {
    const Transform& t = n.collider->transform();
    // The lossy scale is read only when the chain changed, which lets SyncTransforms compare
    // shapes at each sync without building matrices for colliders at rest.
    if (n.chain.Refresh(t)) {
        n.scaleRead = t.lossyScale();
        n.poseStale = true;
    }
    if (n.collider->center != n.centerRead) {
        n.centerRead = n.collider->center;
        n.poseStale = true;
    }
}

void PhysicsWorld::SyncTransforms() {
    for (auto& n : colliders_)
        if (n->represented && (n->collider->transform().parent() != n->parentSeen ||
                               n->trigger != (!n->controller && n->collider->isTrigger)))
            topologyDirty_ = true;
    for (auto& b : bodies_)
        if (b->kinematicBuilt != b->rb->isKinematic) topologyDirty_ = true;
    // Comes before the shape pass, which relies on each collider already having its right form,
    // own object or body part.
    if (topologyDirty_) ResolveTopology();

    // Size, scale or centre changes rebuild the shape (and the body it belongs to).
    for (auto& n : colliders_) {
        if (!n->represented) continue;
        RefreshChain(*n);
        if (n->controller) {
            RefreshCapsule(*n);
            continue;
        }
        const ColliderShape now = n->collider->WorldShape(n->scaleRead);
        if (!n->object && n->body) {
            BodyNative& b = *n->body;
            const bool wasDirect = !b.compound;
            // A lone part can serve as the body's shape only while it sits exactly at the body's
            // origin. Moving its centre from 0 to (0, 1, 0) may leave its size alone but now needs
            // a compound to hold the offset, so the body is rebuilt.
            const bool direct = b.parts.size() == 1 && n->collider->center == glm::vec3(0.0f) &&
                                &n->collider->gameObject() == &b.rb->gameObject();
            if (now == n->shape && wasDirect == direct) continue;
            // The body leaves the world before BuildShape frees the shape it points at;
            // RebuildBody below puts it back.
            if (b.inWorld) world_.removeRigidBody(b.body.get());
            b.inWorld = false;
            if (now != n->shape) BuildShape(*n);
            b.dirty = true;
        } else if (now != n->shape) {
            // Removing and adding again drops the contacts cached for the old shape and gives the
            // object a new bounding box.
            world_.removeCollisionObject(n->object.get());
            BuildShape(*n);
            n->object->setCollisionShape(n->btShape.get());
            world_.addCollisionObject(n->object.get(), kAllFilter, kAllFilter);
        }
    }
    for (auto& b : bodies_)
        if (b->dirty || !b->inWorld) RebuildBody(*b);
    // Last, because it indexes `partPoses` and compound children that RebuildBody may just have
    // replaced.
    SyncPoses();
}

void PhysicsWorld::SyncPoses() {
    // Most colliders with an object of their own are static and never move: only those whose
    // Transform chain or centre changed are read, and only changed poses reach Bullet.
    for (auto& n : colliders_) {
        if (!n->object || !n->poseStale) continue;
        n->poseStale = false;
        ++counters_.poseReads;
        const Pose p = ColliderPose(*n);
        // A changed chain can still give the same world pose, for instance when a parent moves by
        // +1 and its child by -1.
        if (p == n->pose) continue;
        ++counters_.poseWrites;
        // A capsule set somewhere by hand (not carried by Move) must not hit things at the speed
        // of that jump: Bullet takes a kinematic object's velocity from its last two poses.
        const bool teleported = n->controller && glm::length(p.position - n->pose.position) > 1e-4f;
        n->pose = p;
        n->object->setWorldTransform(PoseToBt(p));
        // With both of Bullet's poses equal, the velocity it derives for the capsule is zero.
        if (teleported) n->object->setInterpolationWorldTransform(n->object->getWorldTransform());
        // Automatic refresh of all bounding boxes is off, so without this a moved static object
        // would still be found at its old place.
        world_.updateSingleAabb(n->object.get());
    }
    for (auto& b : bodies_) {
        if (!b->inWorld) continue;
        const Pose p = BodyPose(*b->rb);
        // `written` is the pose last exchanged with the Transform, so a difference means that
        // something other than the simulation moved it.
        if (p != b->written) {
            b->written = p;
            if (b->kinematicBuilt) {
                b->body->setWorldTransform(PoseToBt(p));  // velocity follows from the move
            } else {
                b->body->setCenterOfMassTransform(PoseToBt(p));  // a teleport: no velocity from it
                b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
                b->body->activate(true);
                b->writtenAsleep = false;
            }
            world_.updateSingleAabb(b->body.get());
        }
        if (!b->compound) continue;
        const btTransform bodyT = PoseToBt(p);
        bool moved = false;
        for (std::size_t i = 0; i < b->parts.size(); ++i) {
            // The part's world pose seen from the body: an unrotated body at (10, 0, 0) with a
            // part at (10, 1, 0) gives (0, 1, 0).
            const btTransform rel = bodyT.inverse() * PoseToBt(ColliderPose(*b->parts[i]));
            if (SameTransform(rel, b->partPoses[i])) continue;
            b->partPoses[i] = rel;
            // Passing false puts off the compound's bounds, which are then recalculated once below
            // however many parts moved.
            b->compound->updateChildTransform(static_cast<int>(i), rel, false);
            moved = true;
        }
        if (moved) {
            b->compound->recalculateLocalAabb();
            world_.updateSingleAabb(b->body.get());
        }
    }
}

// Needs a represented capsule: the casts rely on Represent having made a btRigidBody for it. A
// change of skin alone is enough to rebuild, as the shape in the world includes it.
void PhysicsWorld::RefreshCapsule(ColliderNative& n) {
    const ColliderShape now = n.controller->WorldShape(n.collider->transform().lossyScale());
    if (now == n.shape && n.skinBuilt == n.controller->skinWidth) return;
    world_.removeRigidBody(static_cast<btRigidBody*>(n.object.get()));
    BuildShape(n);
    n.object->setCollisionShape(n.btShape.get());
    world_.addRigidBody(static_cast<btRigidBody*>(n.object.get()), kAllFilter, kAllFilter);
}

// Without auto-sync, Transforms moved since the last sync are not seen here; only colliders and
// bodies that were added, removed or left to resolve are brought up to date.
void PhysicsWorld::PrepareQuery() {
    // Colliders that joined since the last step take their pose as they are represented.
    if (autoSyncTransforms)
        SyncTransforms();
    else if (topologyDirty_)
        ResolveTopology();
}

void PhysicsWorld::Step(float dt) {
    if (stepping_) {
        Warn("a physics step was asked for from a contact callback; ignored");
        return;
    }
    // Stays set through Dispatch, so a handler that calls Step gets the warning instead of
    // changing the contact lists being delivered.
    stepping_ = true;
    lastDt_ = dt;
    SyncTransforms();
    // Follows SyncTransforms, which creates or rebuilds the Bullet bodies that these properties
    // and forces are applied to.
    SyncBodyProperties(dt);
    ApplyForces();
    // Taken after the forces and before the solver changes the velocities, since contacts report
    // how fast things met and not how they parted.
    SnapshotVelocities(dt);
    // Zero substeps makes Bullet advance once by exactly `dt`, with no accumulator: 0.02 gives one
    // step of 0.02.
    world_.stepSimulation(dt, 0);
    // Runs before Dispatch, so contact handlers find the Transforms and bodies as the step left
    // them.
    WriteBack(dt);
    CollectContacts();
    Dispatch();
    stepping_ = false;
}

}  // namespace vm
