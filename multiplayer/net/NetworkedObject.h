// Binds a scene object to one object of the room: who owns it, whether that is this client, the
// remote calls it sends and receives, and the components whose state it streams. Made by
// NetworkRoom for each object the room announces; the components below it ask it what they are.
#pragma once

#include "multiplayer/net/NetStream.h"
#include "platform/core/Component.h"
#include "platform/net/RoomService.h"

#include <string>
#include <vector>

namespace vm {

class NetworkRoom;

class NetworkedObject : public Component {
    VM_COMPONENT(NetworkedObject, Component)
public:
    static void Describe(TypeBuilder<NetworkedObject>& t);

    /// The networked object `object` belongs to (itself or its nearest ancestor with one).
    static NetworkedObject* Of(const GameObject& object);

    int viewId = 0;        ///< the room's object id; 0 until bound
    bool isLocal = false;  ///< owned by this client
    int ownerActor = 0;    ///< actor number of the owner
    std::string prefab;    ///< the template every client built it from

    bool bound() const { return viewId != 0; }
    net::PlayerRef owner() const { return {ownerActor}; }
    /// The owner as the room knows it now; nullopt once the owner has left.
    std::optional<net::Player> ownerPlayer() const;
    /// The owner's name, or "" when unknown.
    std::string ownerName() const;

    /// Sends remote call `method` for this object to `target`.
    void Rpc(const std::string& method, net::RpcTarget target, const net::NetValues& args = {});
    /// Removes the object on every client (only the owner may).
    void NetDestroy();

    /// The call being delivered while a remote call's operation runs: its arguments and its
    /// sender as the server stamped it. Empty outside a delivery.
    struct Call {
        const net::NetValues* args = nullptr;
        net::PlayerRef sender{};
        bool active() const { return args != nullptr; }
        /// Argument `i` when it holds a T; nullptr otherwise.
        template <class T>
        const T* Arg(std::size_t i) const {
            return args && i < args->size() ? std::get_if<T>(&(*args)[i]) : nullptr;
        }
    };
    const Call& currentCall() const { return call_; }

    /// The observed components in stream order (found under the object, and again whenever one
    /// of them has gone).
    std::vector<NetObserved*> observed();

    // Used by NetworkRoom.
    void Bind(const net::NetObject& object);
    /// Runs the operation `method` on every component of the object and its children that has
    /// it; the first argument (when it is a scalar) becomes the operation's argument. Returns
    /// whether any component took it.
    bool Deliver(const std::string& method, const net::NetValues& args, net::PlayerRef sender);
    /// The engine value an operation gets from a call's arguments: the first, when a scalar.
    static Value FirstArgument(const net::NetValues& args);
    /// The observed components' values of this moment, in order.
    net::NetValues WriteState();
    /// Applies an update from the owner; one of the wrong shape is refused with one log line.
    bool ReadState(const net::NetValues& values);

private:
    net::RoomService& service() const;
    void CollectObserved(GameObject& at);

    Call call_{};
    std::vector<Ref<Component>> observed_;
    std::vector<NetKind> layout_;
    bool observedFound_ = false;
    bool layoutWarned_ = false;
};

}  // namespace vm
