// The multiplayer lobby, the one component of the lobby scene: it keeps the client connected to
// the room service, lists the open rooms, lets the player name themselves and join a room or set
// one up, and once in a room covers the screen and loads the room's map. It draws itself with the
// immediate-mode GUI in its GUI pass.
#pragma once

#include "platform/content/Picture.h"
#include "platform/core/Component.h"
#include "platform/core/Coroutine.h"
#include "platform/gui/GuiStyle.h"
#include "platform/net/RoomService.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace vm {

/// A map that can be chosen for a new room.
struct AllMaps {
    std::string mapName;  ///< shown on its button and stored in the room
    Picture mapPreview;   ///< may be absent
};

/// An object {"mapName": text, "mapPreview": picture path or null}.
template <>
struct FieldTraits<AllMaps> {
    static bool Read(AllMaps& f, const nlohmann::json& j, FieldContext& ctx);
    static std::string Show(const AllMaps& f) { return f.mapName; }
};

class ConnectMenu : public Component {
    VM_COMPONENT(ConnectMenu, Component)
public:
    static void Describe(TypeBuilder<ConnectMenu>& t);

    static constexpr const char* kGameVersion = "v0.0.1";
    static constexpr const char* kPlayerNameKey = "PlayerName";
    static constexpr const char* kMainMenuScene = "MainMenu";
    static constexpr const char* kCombatMap = "MILITARY BASE";
    /// Names of the two text fields, for focusing them.
    static constexpr const char* kPlayerNameField = "PlayerName";
    static constexpr const char* kRoomNameField = "RoomName";
    static constexpr float kFadePerSecond = 15.0f;

    GuiSkin guiSKin = GuiSkin::Default();  ///< the whole lobby; its "window" style frames it
    GuiStyle guiSKin1;                     ///< page, mode and map buttons and "JOIN ROOM"
    GuiStyle guiSKin2;                     ///< the maximum-player buttons
    Picture blackScreen;                   ///< the loading overlay; none: plain black
    int roundDuration = 600;
    std::vector<int> maxPlayersOptions;
    std::vector<AllMaps> allMaps;
    std::string newRoomName;
    std::string playerName;
    int maxPlayers = 12;
    int selectedMap = 0;
    std::string gameMode = "TDM";  ///< "TDM" team deathmatch, "DM" deathmatch
    glm::vec2 scroll{0.0f};
    glm::vec2 mapScroll{0.0f};
    float fadeValue = 0;
    std::vector<net::RoomInfo> allRooms;  ///< the room list as last cached
    bool createRoom = false;              ///< false: room-list page; true: create-room page
    bool connectingToRoom = false;        ///< the loading overlay shows

    /// The blank-name rule: a name of spaces only gets a generated one.
    void CheckPlayerNameAndRoom();
    /// The timed routine that pauses incoming dispatch, lets the overlay fade in for a second and
    /// loads "SP2" for the combat map, "SP" for any other.
    Coroutine LoadMap(std::string sceneName);
    /// The scene LoadMap loads for a room's map name.
    static std::string MapScene(const std::string& mapName);
    /// Starts LoadMap (the operation "LoadMap").
    void StartLoadMap(std::string sceneName);

    // What the buttons do (the GUI pass calls them; so may the driver).
    void JoinRoom(const std::string& roomName);
    void Continue();

protected:
    void Start() override;
    void Update() override;
    void OnGUI() override;

private:
    net::RoomService& service();
    void ListenToService();
    void ShowConnectMenu();
    void ShowRoomList();
    void ShowCreateRoom();
    void FadeScreen();
    void StorePlayerName();
    int RandomNumber();
    void OnJoinedRoom();

    GuiStyle previewStyle_;  // the selected map's preview, drawn as a box's background
};

}  // namespace vm
