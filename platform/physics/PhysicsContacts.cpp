// Contacts of the physics world: touching pairs read from Bullet after each step, compared with
// the previous step's and dispatched as enter, stay and exit callbacks in collider-id order.
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"

#include <algorithm>

namespace vm {

namespace {
// Solid contacts count from this close; Bullet keeps points a little apart as well.
constexpr float kContactOffset = 0.01f;
}  // namespace

glm::vec3 PhysicsWorld::VelocityAt(const ProxyInfo& info, const glm::vec3& point) const {
    const BodyNative* body = info.body;
    if (info.collider) {
        if (info.collider->controller) return info.collider->controller->impactVelocity();
        if (info.collider->carrier) return info.collider->carrier->controller->impactVelocity();
        body = info.collider->body;
    }
    if (!body) return glm::vec3(0.0f);
    return body->linearBefore + glm::cross(body->angularBefore, point - body->centreBefore);
}

void PhysicsWorld::DropPairsOf(std::uint64_t id) {
    std::erase_if(pairs_, [id](const PairRecord& p) { return p.key.low == id || p.key.high == id; });
}

void PhysicsWorld::CollectContacts() {
    touches_.clear();
    points_.clear();
    const int manifolds = dispatcher_.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const auto* a = static_cast<const ProxyInfo*>(m->getBody0()->getUserPointer());
        const auto* b = static_cast<const ProxyInfo*>(m->getBody1()->getUserPointer());
        if (!a || !b) continue;
        const bool trigger = a->trigger || b->trigger;
        const float reach = trigger ? 0.0f : kContactOffset;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > reach) continue;
            Collider* ca = ColliderOf(*a, pt.m_index0);
            Collider* cb = ColliderOf(*b, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            const bool aLow = ca->id() < cb->id();
            const PairKey key{aLow ? ca->id() : cb->id(), aLow ? cb->id() : ca->id(), trigger};
            // Points of one pair mostly come in a row; other repeats are merged after sorting.
            if (touches_.empty() || touches_.back().pair.key != key) {
                Touch& t = touches_.emplace_back();
                t.pair = PairRecord{key, aLow ? ca : cb, aLow ? cb : ca, glm::vec3(0.0f)};
                t.lowInfo = aLow ? a : b;
                t.highInfo = aLow ? b : a;
                t.first = static_cast<std::uint32_t>(points_.size());
            }
            if (trigger) continue;
            Touch& t = touches_.back();
            // Bullet's normal points from body 1 to body 0; seen from the low side it must point
            // from the other collider towards it.
            const glm::vec3 point =
                (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f;
            t.pointSum += point;
            ++t.pointCount;
            if (t.kept < kMaxPointsPerPair) {
                ContactPoint& cp = points_.emplace_back();
                cp.point = point;
                cp.normal = ToGlm(pt.m_normalWorldOnB) * (aLow ? 1.0f : -1.0f);
                cp.separation = pt.getDistance();
                ++t.kept;
            }
        }
    }

    order_.resize(touches_.size());
    for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(), [this](std::uint32_t x, std::uint32_t y) {
        return touches_[x].pair.key < touches_[y].pair.key;
    });
    // Merge the repeats into the first of each key and drop the rest from the order.
    std::size_t unique = 0;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        Touch& t = touches_[order_[i]];
        if (unique > 0 && touches_[order_[unique - 1]].pair.key == t.pair.key) {
            // Rare (a compound meeting one collider through several manifolds): the merged
            // points go to the end of the pool so that they stay in one run.
            Touch& into = touches_[order_[unique - 1]];
            into.pointSum += t.pointSum;
            into.pointCount += t.pointCount;
            const std::uint32_t first = static_cast<std::uint32_t>(points_.size());
            for (std::uint32_t k = 0; k < into.kept; ++k) points_.push_back(points_[into.first + k]);
            for (std::uint32_t k = 0; k < t.kept && points_.size() - first < kMaxPointsPerPair; ++k)
                points_.push_back(points_[t.first + k]);
            into.first = first;
            into.kept = static_cast<std::uint32_t>(points_.size() - first);
            continue;
        }
        order_[unique++] = order_[i];
    }
    order_.resize(unique);
    for (std::uint32_t index : order_) {
        Touch& t = touches_[index];
        if (t.pair.key.trigger || t.pointCount == 0) continue;
        const glm::vec3 at = t.pointSum / static_cast<float>(t.pointCount);
        t.pair.relativeVelocity = VelocityAt(*t.highInfo, at) - VelocityAt(*t.lowInfo, at);
    }

    // Walk the previous and the new pairs, both in key order. Exits go first (so that leaving one
    // thing and entering another in one step ends in the newer state), then enters, then stays.
    nextPairs_.clear();
    exits_.clear();
    std::size_t p = 0;
    for (std::uint32_t index : order_) {
        Touch& t = touches_[index];
        while (p < pairs_.size() && pairs_[p].key < t.pair.key) exits_.push_back(pairs_[p++]);
        t.known = p < pairs_.size() && pairs_[p].key == t.pair.key;
        if (t.known) ++p;
        nextPairs_.push_back(t.pair);
    }
    while (p < pairs_.size()) exits_.push_back(pairs_[p++]);
    std::swap(pairs_, nextPairs_);

    events_.clear();
    for (const PairRecord& r : exits_)
        events_.push_back(Event{EventKind::Exit, r.key.trigger, r.low, r.high, r.relativeVelocity, nullptr});
    for (const bool known : {false, true})
        for (std::uint32_t index : order_) {
            const Touch& t = touches_[index];
            if (t.known != known) continue;
            events_.push_back(Event{known ? EventKind::Stay : EventKind::Enter, t.pair.key.trigger,
                                    t.pair.low, t.pair.high, t.pair.relativeVelocity, &t});
        }
}

void PhysicsWorld::Dispatch() {
    for (const Event& e : events_) {
        // A collider that left the world meanwhile (even during this dispatch) ends silently.
        Collider* low = e.low.get();
        Collider* high = e.high.get();
        if (!low || !high || !low->native_ || !high->native_) continue;
        Deliver(*low, *high, e, true);
        low = e.low.get();
        high = e.high.get();
        if (!low || !high || !low->native_ || !high->native_) continue;
        Deliver(*high, *low, e, false);
    }
}

const std::vector<HandlerRef>& PhysicsWorld::HandlersOf(HandlerList& list, GameObject& object) {
    if (list.object.get() == &object && list.version == object.componentsVersion()) return list.handlers;
    ++counters_.handlerResolves;
    list.object = &object;
    list.version = object.componentsVersion();
    list.handlers.clear();
    for (const auto& c : object.components())
        if (auto* h = dynamic_cast<ContactHandler*>(c.get()); h && !c->destroying())
            list.handlers.push_back({Ref<Component>(c.get()), h});
    return list.handlers;
}

void PhysicsWorld::Deliver(Collider& self, Collider& other, const Event& e, bool low) {
    ColliderNative* native = self.native_;
    if (!native) return;
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject())
        targets[1] = &rb->gameObject();
    // Most objects in contact have no handler: find that out before building anything. The
    // handlers are copied out because a callback may take the collider (and its lists) out of
    // the world; a handler destroyed meanwhile reads null and is skipped.
    delivering_.clear();
    for (int i = 0; i < 2; ++i) {
        GameObject* object = targets[i];
        if (!object || object->destroying() || !object->activeInHierarchy()) continue;
        const std::vector<HandlerRef>& found = HandlersOf(native->handlers[i], *object);
        delivering_.insert(delivering_.end(), found.begin(), found.end());
    }
    if (delivering_.empty()) return;

    Collision& collision = collision_;
    collision.contacts.clear();
    if (!e.trigger) {
        collision.collider = &other;
        collision.gameObject = &other.gameObject();
        collision.rigidbody = other.attachedRigidbody();
        collision.relativeVelocity = low ? e.relativeVelocity : -e.relativeVelocity;
        if (e.touch) {
            const auto first = points_.begin() + e.touch->first;
            collision.contacts.assign(first, first + e.touch->kept);
            for (ContactPoint& cp : collision.contacts) {
                if (!low) cp.normal = -cp.normal;
                cp.thisCollider = &self;
                cp.otherCollider = &other;
            }
        }
    }
    for (const HandlerRef& ref : delivering_) {
        Component* c = ref.component.get();
        if (!c || c->destroying() || !c->enabled() || !c->gameObject().activeInHierarchy()) continue;
        ContactHandler* h = ref.handler;
        if (e.trigger) {
            switch (e.kind) {
                case EventKind::Enter:
                    h->OnTriggerEnter(other);
                    break;
                case EventKind::Stay:
                    h->OnTriggerStay(other);
                    break;
                case EventKind::Exit:
                    h->OnTriggerExit(other);
                    break;
            }
        } else {
            switch (e.kind) {
                case EventKind::Enter:
                    h->OnCollisionEnter(collision);
                    break;
                case EventKind::Stay:
                    h->OnCollisionStay(collision);
                    break;
                case EventKind::Exit:
                    h->OnCollisionExit(collision);
                    break;
            }
        }
    }
}

}  // namespace vm
