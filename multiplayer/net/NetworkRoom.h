// The room's side of a map scene: lets the room's traffic run again after the lobby held it back,
// builds a scene object from its template for every networked object the room announces (and
// removes it when the room does), hands remote calls and stream updates to the objects they name,
// streams the local player's objects at a fixed rate, and spawns the local player. One per map
// scene; it runs in Update (streams) and between frames (the service's events).
#pragma once

#include "multiplayer/net/NetworkedObject.h"
#include "platform/core/Component.h"
#include "platform/net/RoomService.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vm {

class NetworkRoom : public Component {
    VM_COMPONENT(NetworkRoom, Component)
public:
    static void Describe(TypeBuilder<NetworkRoom>& t);
    static constexpr const char* kLobbyScene = "Lobby";

    /// The room component of the running map scene, or null.
    static NetworkRoom* Find(Engine& engine);

    /// What the local player is built from when the scene starts ("" spawns nothing).
    std::string playerPrefab;
    /// A small object each player keeps in the room for as long as it stays, so that the scene's
    /// own components (the chat) have an object of the player's to call through ("" for none).
    std::string linkPrefab;
    /// The templates a peer may have every client build; anything else is refused.
    std::vector<std::string> prefabs;
    glm::vec3 spawnCenter{0.0f};
    glm::vec2 spawnExtent{0.0f};  ///< half sizes in x and z of the spawn area
    float spawnYaw = 0;
    float sendRate = 10;  ///< stream updates a second per owned object
    /// Player properties the local player gets (as 0) on entering when it has none of them yet.
    std::vector<std::string> seedCounters;

    /// Builds the local player's object over the room at a spawn point; its id, or 0.
    int SpawnLocalPlayer();
    int SpawnLocalPlayerAt(glm::vec3 position, glm::quat rotation);
    /// Leaves the room and goes back to the lobby.
    void BackToLobby();

    /// Scene components that take remote call `method` made through a player's link object.
    void AddSceneCall(const std::string& method, Component& receiver);
    /// Sends `method` through the local player's link; false when there is none yet.
    bool SceneRpc(const std::string& method, net::RpcTarget target, const net::NetValues& args);
    /// Who sent the scene call being delivered (the server's stamp); nobody outside one.
    net::PlayerRef currentSceneCallSender() const { return sceneSender_; }
    const net::NetValues* currentSceneCallArgs() const { return sceneArgs_; }

    /// The scene object of room object `id`, or null.
    GameObject* ObjectOf(int id) const;
    /// The local player's objects, and every player's, by the room's ids.
    std::vector<NetworkedObject*> Objects() const;

    // Figures of the state stream since the scene started (updates and encoded bytes sent).
    std::size_t streamUpdatesSent() const { return updatesSent_; }
    std::size_t streamBytesSent() const { return bytesSent_; }
    std::size_t streamUpdatesReceived() const { return updatesReceived_; }
    float streamSeconds() const { return streamSeconds_; }

    /// The room object whose scene object is being built (its components wake knowing what they
    /// are), or null.
    const net::NetObject* building() const { return building_; }

    /// Called for every event of the room after this component has handled it (map logic that
    /// wants to hear of players coming and going, of property changes ...).
    std::function<void(const net::Player&)> onPlayerLeft;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    net::RoomService& service() const;
    void Listen();
    void OnObjectCreated(const net::NetObject& object);
    void OnObjectDestroyed(int id);
    void OnRpc(int id, const std::string& method, const net::NetValues& args, net::PlayerRef sender);
    void OnStream(int id, const net::NetValues& values, net::PlayerRef sender);
    bool Allowed(const std::string& prefab) const;
    void SendStreams();

    std::map<int, Ref<GameObject>> objects_;
    float sinceSend_ = 0;
    float streamSeconds_ = 0;
    std::size_t updatesSent_ = 0;
    std::size_t bytesSent_ = 0;
    std::size_t updatesReceived_ = 0;
    bool leaving_ = false;
    const net::NetObject* building_ = nullptr;
    std::map<std::string, Ref<Component>> sceneCalls_;
    int linkId_ = 0;
    net::PlayerRef sceneSender_{};
    const net::NetValues* sceneArgs_ = nullptr;
};

}  // namespace vm
