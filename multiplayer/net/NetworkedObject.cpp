/*
 * Ties a scene object to its room object and moves calls and state between the two. Outgoing calls
 * go to the room service under viewId; incoming ones enter through Deliver, which fans them out by
 * operation name over the object and its children. State passes through WriteState and ReadState,
 * which both walk the list cached by observed(), so sender and receiver must find the same
 * components in the same order. Bind has to come first: while viewId is 0, Rpc and NetDestroy only
 * log a warning.
 */
#include "multiplayer/net/NetworkedObject.h"

#include "multiplayer/net/NetworkRoom.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/net/NetService.h"

#include <algorithm>

namespace vm {

void NetworkedObject::Describe(TypeBuilder<NetworkedObject>& t) {
    t.field("viewId", &NetworkedObject::viewId)
        .field("isLocal", &NetworkedObject::isLocal)
        .field("ownerActor", &NetworkedObject::ownerActor)
        .field("prefab", &NetworkedObject::prefab);
    t.op("NetDestroy", &NetworkedObject::NetDestroy);
}

// The view is bound on demand here, from the room's building() record, so a component may ask for
// its owner as early as its own Awake. When nothing is being built an unbound view comes back as
// it is, so callers can't take a non-null result as proof of bound().
NetworkedObject* NetworkedObject::Of(const GameObject& object) {
    NetworkedObject* view = object.GetComponentInParent<NetworkedObject>();
    // While the room builds the object, its components wake before the room can bind it.
    if (view && !view->bound())
        if (NetworkRoom* room = NetworkRoom::Find(object.engine()))
            if (const net::NetObject* building = room->building()) view->Bind(*building);
    return view;
}

net::RoomService& NetworkedObject::service() const { return NetService::Of(engine()).service(); }

void NetworkedObject::Bind(const net::NetObject& object) {
    viewId = object.id;
    isLocal = object.isLocal;
    ownerActor = object.owner.actorNumber;
    prefab = object.prefab;
}

std::optional<net::Player> NetworkedObject::ownerPlayer() const {
    for (net::Player& p : service().players())
        if (p.ref == owner()) return std::move(p);
    return std::nullopt;
}

std::string NetworkedObject::ownerName() const {
    const auto p = ownerPlayer();
    return p ? p->name : std::string();
}

void NetworkedObject::Rpc(const std::string& method, net::RpcTarget target, const net::NetValues& args) {
    if (!bound()) {
        log().Warning("NetworkedObject: '" + gameObject().name + "' is not in the room; call " + method +
                      " dropped");
        return;
    }
    service().Rpc(viewId, method, target, args);
}

void NetworkedObject::NetDestroy() {
    if (!bound() || !isLocal) {
        log().Warning("NetworkedObject: only the owner removes '" + gameObject().name + "'; ignored");
        return;
    }
    service().Destroy(viewId);
}

namespace {}  // namespace

// Arguments of {int 5, string "x"} give 5; the string is reachable only through currentCall(). An
// empty list, or a first argument of some other type, gives an empty Value.
Value NetworkedObject::FirstArgument(const net::NetValues& args) {
    if (args.empty()) return {};
    const net::NetValue& a = args.front();
    if (const auto* i = std::get_if<std::int32_t>(&a)) return static_cast<int>(*i);
    if (const auto* f = std::get_if<float>(&a)) return *f;
    if (const auto* b = std::get_if<bool>(&a)) return *b;
    if (const auto* s = std::get_if<std::string>(&a)) return *s;
    return {};
}

namespace {

void Receivers(GameObject& at, const std::string& method, std::vector<Ref<Component>>& out) {
    for (const auto& c : at.components())
        if (!c->destroying() && c->Type().FindOperation(method)) out.emplace_back(c.get());
    for (Transform* child : at.transform().children()) Receivers(child->gameObject(), method, out);
}

}  // namespace

bool NetworkedObject::Deliver(const std::string& method, const net::NetValues& args, net::PlayerRef sender) {
    // Receivers are gathered as Refs before any operation runs, because an operation may destroy
    // components or change the hierarchy being walked. One that has gone by its turn yields null
    // and is skipped.
    std::vector<Ref<Component>> receivers;
    Receivers(gameObject(), method, receivers);
    if (receivers.empty()) return false;
    const Value arg = FirstArgument(args);
    // Keeping the outer call lets deliveries nest: if an operation sets off another Deliver on
    // this object, currentCall() shows the inner call, then the outer one again.
    const Call outer = call_;
    call_ = Call{&args, sender};
    for (const Ref<Component>& r : receivers)
        if (Component* c = r.get()) c->Type().FindOperation(method)->call(*c, arg);
    call_ = outer;
    return true;
}

void NetworkedObject::CollectObserved(GameObject& at) {
    for (const auto& c : at.components())
        if (auto* o = dynamic_cast<NetObserved*>(c.get()); o && !c->destroying()) {
            // Both lists grow in the same walk, so layout_ is the components' layouts end to end:
            // one of two kinds followed by one of three gives five entries.
            observed_.emplace_back(c.get());
            for (NetKind k : o->StreamLayout()) layout_.push_back(k);
        }
    for (Transform* child : at.transform().children()) CollectObserved(child->gameObject());
}

std::vector<NetObserved*> NetworkedObject::observed() {
    // Every copy is built from one template, so the depth-first order is the same on each.
    const bool lost = std::any_of(observed_.begin(), observed_.end(),
                                  [](const Ref<Component>& c) { return !c.get() || c.get()->destroying(); });
    // The flag starts the first search, since an empty list never counts as lost, and it spares an
    // object with nothing observed from being searched on every call. A component added later is
    // picked up only when a cached one goes.
    if (!observedFound_ || lost) {
        observedFound_ = true;
        observed_.clear();
        layout_.clear();
        CollectObserved(gameObject());
    }
    std::vector<NetObserved*> out;
    for (const Ref<Component>& c : observed_) out.push_back(dynamic_cast<NetObserved*>(c.get()));
    return out;
}

net::NetValues NetworkedObject::WriteState() {
    NetStreamWriter out;
    for (NetObserved* o : observed()) o->WriteStream(out);
    return out.Take();
}

bool NetworkedObject::ReadState(const net::NetValues& values) {
    // Must run before the layout check: observed() is what fills layout_, which is empty until the
    // first search.
    const std::vector<NetObserved*> readers = observed();
    if (const std::string wrong = NetLayoutMismatch(values, layout_); !wrong.empty()) {
        // A peer of another build or a forged update: it would shift every later value.
        if (!layoutWarned_)
            log().Warning("NetworkedObject: stream update of '" + gameObject().name + "' dropped: " + wrong);
        layoutWarned_ = true;
        return false;
    }
    // A good update rearms the warning, so each unbroken run of bad ones logs a single line.
    layoutWarned_ = false;
    NetStreamReader in(values);
    for (NetObserved* o : readers) o->ReadStream(in);
    return true;
}

}  // namespace vm
