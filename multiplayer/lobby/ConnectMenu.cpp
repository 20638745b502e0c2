// The lobby: start-up, connection keeping, the room service's events, the two pages of the lobby
// window, the loading overlay and the map load.
#include "multiplayer/lobby/ConnectMenu.h"

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/gui/Gui.h"
#include "platform/net/NetService.h"
#include "platform/store/KeyValueStore.h"

#include <algorithm>
#include <string>

namespace vm {

namespace {

// The opaque white that the GUI colour goes back to after each tint, because a colour left set
// would also stain the controls drawn after it.
constexpr glm::vec4 kWhite{1, 1, 1, 1};
// The selected choice of a row: the skin's buttons are tinted by the GUI colour.
constexpr glm::vec4 kGreen{0, 1, 0, 1};

// True for an empty string as well as one of spaces, since the search finds nothing in either.
// Only the space character counts, so a lone tab is a name.
bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

/// A room's "MapName" as text; a room without one (or with another type) reads as "".
std::string MapNameOf(const net::RoomInfo& room) {
    auto it = room.properties.find("MapName");
    if (it == room.properties.end()) return "";
    // get_if gives null when the property holds another type, so a room with a numeric "MapName"
    // reads as unnamed instead of throwing.
    const auto* name = std::get_if<std::string>(&it->second);
    return name ? *name : "";
}

}  // namespace

// Fills a fresh AllMaps and moves it over the target only at the end, so a refused entry leaves
// the target as it was. Both keys are optional: a missing one ends up at its default and does not
// keep the target's earlier value.
bool FieldTraits<AllMaps>::Read(AllMaps& f, const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_object()) return false;
    AllMaps read;
    if (auto it = j.find("mapName"); it != j.end()) {
        if (!it->is_string()) return false;
        read.mapName = it->get<std::string>();
    }
    // The picture's own reader decides what it accepts; its refusal refuses the whole map entry.
    if (auto it = j.find("mapPreview");
        it != j.end() && !FieldTraits<Picture>::Read(read.mapPreview, *it, ctx))
        return false;
    f = std::move(read);
    return true;
}

// The strings are the names by which fields and operations are reached, so renaming one breaks
// whatever still uses the old text. The cached room list is left out because it comes from the
// service.
void ConnectMenu::Describe(TypeBuilder<ConnectMenu>& t) {
    t.field("guiSKin", &ConnectMenu::guiSKin)
        .field("guiSKin1", &ConnectMenu::guiSKin1)
        .field("guiSKin2", &ConnectMenu::guiSKin2)
        .field("blackScreen", &ConnectMenu::blackScreen)
        .field("roundDuration", &ConnectMenu::roundDuration)
        .field("maxPlayersOptions", &ConnectMenu::maxPlayersOptions)
        .field("allMaps", &ConnectMenu::allMaps)
        .field("newRoomName", &ConnectMenu::newRoomName)
        .field("playerName", &ConnectMenu::playerName)
        .field("maxPlayers", &ConnectMenu::maxPlayers)
        .field("selectedMap", &ConnectMenu::selectedMap)
        .field("gameMode", &ConnectMenu::gameMode)
        .field("scroll", &ConnectMenu::scroll)
        .field("mapScroll", &ConnectMenu::mapScroll)
        .field("fadeValue", &ConnectMenu::fadeValue)
        .field("createRoom", &ConnectMenu::createRoom)
        .field("connectingToRoom", &ConnectMenu::connectingToRoom);
    // "LoadMap" is bound to StartLoadMap, because calling the coroutine directly would only return
    // it without handing it to StartCoroutine.
    t.op("CheckPlayerNameAndRoom", &ConnectMenu::CheckPlayerNameAndRoom)
        .op("LoadMap", &ConnectMenu::StartLoadMap)
        .op("JoinRoom", &ConnectMenu::JoinRoom)
        .op("Continue", &ConnectMenu::Continue);
}

net::RoomService& ConnectMenu::service() { return NetService::Of(engine()).service(); }

// Both bounds have three digits, so "ROOM NAME " plus the number is 13 characters and fits the 15
// that the text fields allow.
int ConnectMenu::RandomNumber() { return engine().random().Range(111, 999); }

// ---------------------------------------------------------------------------------------------
// Start-up and connection keeping

void ConnectMenu::Start() {
    // Dispatch is released first because the lobby lives on events such as joinedRoom, and an
    // earlier map load may have left it paused.
    net::RoomService& net = service();
    net.SetDispatchPaused(false);
    // The desktop host never locks the cursor, so there is none to free here.
    ListenToService();
    allRooms = net.roomList();
    newRoomName = "ROOM NAME " + std::to_string(RandomNumber());
    playerName = "PLAYER " + std::to_string(RandomNumber());
    // Appends to whatever the field already holds. The four pushes guarantee that index 2 exists;
    // from an empty list it is 12.
    for (int option : {4, 8, 12, 16}) maxPlayersOptions.push_back(option);
    maxPlayers = maxPlayersOptions[2];
    selectedMap = 0;
    // Only a zero duration is replaced, so one set in the scene survives, whereas the map, mode
    // and player limit are overwritten here in any case.
    if (roundDuration == 0) roundDuration = 600;
    gameMode = "TDM";
    KeyValueStore& store = engine().store();
    // Comes after the generated name so that a name kept from an earlier visit wins over it.
    if (store.HasKey(kPlayerNameKey)) playerName = store.GetString(kPlayerNameKey);
}

// Builds the complete handler set and hands it over in one go. Each handler receives the component
// from Weak as `self` and captures nothing, so none holds a raw pointer to the lobby.
void ConnectMenu::ListenToService() {
    net::RoomEvents e;
    e.connected = Weak(this, [](ConnectMenu& self) {
        self.log().Debug("We connected to Velmora room server");
        // A connection that comes up already inside a room is taken out of it, so that the lobby
        // starts from the room list with the overlay down.
        if (self.service().inRoom()) self.service().LeaveRoom();
        self.connectingToRoom = false;
    });
    e.disconnected =
        Weak(this, [](ConnectMenu& self) { self.log().Debug("We disconencted from Velmora room server"); });
    e.joinedLobby = Weak(this, [](ConnectMenu& self) { self.log().Debug("Joined master server"); });
    e.joinedRoom = Weak(this, [](ConnectMenu& self) { self.OnJoinedRoom(); });
    e.leftRoom = Weak(this, [](ConnectMenu& self) { self.connectingToRoom = false; });
    // JoinRoom raises the overlay before the answer is known, so a refusal has to lower it again
    // or the room list would stay covered.
    e.joinFailed = Weak(this, [](ConnectMenu& self, int, const std::string&) {
        self.log().Debug("Failed on connecting to room");
        self.connectingToRoom = false;
    });
    e.createFailed = Weak(this, [](ConnectMenu& self, int, const std::string&) {
        self.log().Debug("Failed on creating room");
        self.connectingToRoom = false;
    });
    e.playerConnected =
        Weak(this, [](ConnectMenu& self, const net::Player&) { self.log().Debug("Player connected"); });
    service().SetEvents(std::move(e));
}

// Polls every frame. While offline it returns early, so the cached rows stay as they were until
// the connection is back.
void ConnectMenu::Update() {
    net::RoomService& net = service();
    if (!net.connected()) {
        const net::ClientState state = net.state();
        // These three states are already on their way somewhere; without the test each frame of a
        // slow connection would call Connect again.
        if (state != net::ClientState::Connecting && state != net::ClientState::Initialising &&
            state != net::ClientState::Disconnecting)
            net.Connect(kGameVersion);
        return;
    }
    // Only a change in the number of rooms refreshes the cache: a count changing on screen
    // would make the rows jump under the player's finger.
    if (net.roomList().size() != allRooms.size()) allRooms = net.roomList();
}

// ---------------------------------------------------------------------------------------------
// Names and rooms

void ConnectMenu::CheckPlayerNameAndRoom() {
    // Three spaces become, say, "Player 417", while " Ann " is kept with its spaces, since only a
    // wholly blank name is replaced.
    if (Blank(playerName)) playerName = "Player " + std::to_string(RandomNumber());
    if (Blank(newRoomName)) newRoomName = "Room Name " + std::to_string(RandomNumber());
}

void ConnectMenu::StorePlayerName() {
    KeyValueStore& store = engine().store();
    store.SetString(kPlayerNameKey, playerName);
    store.Save();
}

// Only sends the request; the outcome arrives later through joinedRoom, which starts the map load,
// or joinFailed, which drops the overlay.
void ConnectMenu::JoinRoom(const std::string& roomName) {
    net::RoomService& net = service();
    net.JoinRoom(roomName);
    // The name goes to the service as typed; the blank-name rule fixes only the stored one.
    net.SetLocalPlayerName(playerName);
    connectingToRoom = true;
    CheckPlayerNameAndRoom();
    StorePlayerName();
}

// Fills blank names before they are sent, the reverse of the order in JoinRoom. The overlay is not
// raised here but in OnJoinedRoom, once the new room has been entered.
void ConnectMenu::Continue() {
    CheckPlayerNameAndRoom();
    net::RoomService& net = service();
    net.SetLocalPlayerName(playerName);
    std::string mapName;
    // With three maps 0 to 2 pass, while -1 or 3 leaves the name empty. The room is still created,
    // and whoever enters it gets the default scene.
    if (selectedMap >= 0 && selectedMap < static_cast<int>(allMaps.size()))
        mapName = allMaps[static_cast<std::size_t>(selectedMap)].mapName;
    else
        log().Warning("ConnectMenu: no map " + std::to_string(selectedMap) + " among " +
                      std::to_string(allMaps.size()) + "; the room gets no map name");
    // These keys are the contract with readers of the room: MapNameOf looks up "MapName" and
    // expects a string. The duration is cast so that it is stored as a 32-bit whole number.
    const net::NetTable properties{{"MapName", mapName},
                                   {"RoundDuration", static_cast<std::int32_t>(roundDuration)},
                                   {"GameMode", gameMode}};
    net.CreateRoom(newRoomName, maxPlayers, properties, {"MapName", "RoundDuration", "GameMode"});
}

// Creating and joining both end here. The map is taken from the room and not from selectedMap,
// because a player who joins has only their own selection, which need not match the room's.
void ConnectMenu::OnJoinedRoom() {
    log().Debug("Joined room: " + newRoomName);
    connectingToRoom = true;
    const net::RoomInfo* room = service().currentRoom();
    std::string mapName = room ? MapNameOf(*room) : "";
    if (mapName.empty()) log().Warning("ConnectMenu: the room names no map; the default map loads");
    // Held back at once: the objects and buffered calls already in the room arrive right behind
    // this event, and the lobby has nobody to give them to; the map scene takes them.
    service().SetDispatchPaused(true);
    StartCoroutine(LoadMap(std::move(mapName)));
}

// An exact, case-sensitive match: "MILITARY BASE" gives "SP2", while "Military Base", an unknown
// name and the empty string all give "SP".
std::string ConnectMenu::MapScene(const std::string& mapName) { return mapName == kCombatMap ? "SP2" : "SP"; }

void ConnectMenu::StartLoadMap(std::string sceneName) { StartCoroutine(LoadMap(std::move(sceneName))); }

// Despite its name the parameter is a map name, which MapScene translates: passing "SP2" itself
// would load "SP". It is taken by value because the coroutine needs its own copy after the wait,
// when a caller's string may be gone.
Coroutine ConnectMenu::LoadMap(std::string sceneName) {
    // Repeats what OnJoinedRoom did, because the "LoadMap" operation starts the routine without
    // passing through there.
    connectingToRoom = true;
    service().SetDispatchPaused(true);
    co_await WaitForSeconds(1.0);
    const std::string scene = MapScene(sceneName);
    Engine& game = engine();
    if (!game.content().HasScene(scene)) {
        log().Error("ConnectMenu: this build has no map scene " + scene + "; staying in the lobby");
        co_return;
    }
    // Scenes load whole at the end of the frame here: there is no background priority to raise.
    // The lobby goes with its scene, so a keeper that survives the load reports its end.
    GameObject& keeper = game.CreateObject("LoadMap");
    game.DontDestroyOnLoad(keeper);
    // The handler captures the engine, a Ref and a copy of the scene name but never `this`, since
    // the lobby is gone when it runs. The first scene to load ends the keeper whatever its name;
    // only the expected one is logged.
    game.sceneLoaded.Subscribe(keeper, [&game, ref = Ref<GameObject>(&keeper), scene](const Scene& loaded) {
        if (loaded.name == scene) game.log().Debug("Loading complete");
        if (GameObject* k = ref.get(); k && !k->destroying()) game.Destroy(*k);
    });
    game.LoadScene(scene);
}

// ---------------------------------------------------------------------------------------------
// GUI pass

void ConnectMenu::OnGUI() {
    // Skin, colour, depth and enabled state are set again on each pass before anything is drawn.
    // Being offline disables the controls, so no button can send a request without a connection.
    Gui& gui = Gui::Of(engine());
    gui.SetSkin(guiSKin);
    gui.color = kWhite;
    gui.depth = -2;
    const bool connected = service().connected();
    gui.enabled = connected;
    const auto w = static_cast<float>(engine().screen().width);
    const auto h = static_cast<float>(engine().screen().height);

    // The offsets are close to half the size but not equal to it: at 1280 by 720 the corner lands
    // on (393, 200), where exact centring would give (395, 195).
    gui.BeginWindow({w / 2 - 247, h / 2 - 160, 490, 330}, "");
    ShowConnectMenu();
    gui.EndWindow();

    if (!connected) gui.Box({w / 2 - 75, h / 2 - 15, 150, 30}, "Connecting...");
    FadeScreen();
}

// Draws one page per pass. A button that flips createRoom lets the current page finish, and the
// other page appears on the next pass.
void ConnectMenu::ShowConnectMenu() {
    Gui::Of(engine()).Space(10);
    if (createRoom)
        ShowCreateRoom();
    else
        ShowRoomList();
}

void ConnectMenu::ShowRoomList() {
    Gui& gui = Gui::Of(engine());
    scroll = gui.BeginScrollView(scroll, {.width = 465, .height = 225});
    if (allRooms.empty()) {
        gui.Label("NO ROOMS CREATED...");
    } else {
        // Copied: a press joins a room, and a handler may refresh the cache meanwhile.
        const std::vector<net::RoomInfo> rooms = allRooms;
        for (const net::RoomInfo& room : rooms) {
            gui.BeginHorizontal(&gui.skin().box);
            gui.Label(room.name, {.width = 150});
            gui.Label(MapNameOf(room), {.width = 135});
            gui.Label(std::to_string(room.playerCount) + "/" + std::to_string(room.maxPlayers),
                      {.width = 60});
            gui.FlexibleSpace();
            // The row and the remaining rows are still laid out after a press, which keeps each
            // Begin call paired with its End.
            if (gui.Button("JOIN ROOM", {.width = 100}, &guiSKin1)) JoinRoom(room.name);
            gui.EndHorizontal();
        }
    }
    gui.EndScrollView();
    gui.Space(5);

    gui.BeginHorizontal();
    gui.Label("PLAYER NAME: ");
    gui.SetNextControlName(kPlayerNameField);
    playerName = gui.TextField(playerName, 15, {.height = 25, .expandWidth = true});
    gui.EndHorizontal();

    gui.FlexibleSpace();

    gui.BeginHorizontal();
    // The scene change waits for the end of the frame, so the rest of this page is still drawn and
    // its groups are closed.
    if (gui.Button("MAIN MENU", {.width = 130, .height = 25}, &guiSKin1)) engine().LoadScene(kMainMenuScene);
    gui.FlexibleSpace();
    if (gui.Button("CREATE ROOM", {.width = 130, .height = 25})) {
        // The names are filled in and saved on the way to the create page, which has no field for
        // the player name; Continue therefore has no need to save it again.
        createRoom = true;
        CheckPlayerNameAndRoom();
        StorePlayerName();
    }
    gui.EndHorizontal();
}

void ConnectMenu::ShowCreateRoom() {
    Gui& gui = Gui::Of(engine());
    gui.BeginHorizontal();
    gui.Label("ROOM NAME: ", {.width = 130});
    gui.SetNextControlName(kRoomNameField);
    newRoomName = gui.TextField(newRoomName, 15, {.height = 25, .expandWidth = true});
    gui.EndHorizontal();
    gui.Space(5);

    gui.BeginHorizontal();
    gui.Label("MAX PLAYERS: ", {.width = 130});
    for (int option : std::vector<int>(maxPlayersOptions)) {
        // The tint is chosen before the button reports a press, so a new choice turns green on the
        // next pass.
        gui.color = option == maxPlayers ? kGreen : kWhite;
        if (gui.Button(std::to_string(option), {.width = 27, .height = 25}, &guiSKin2)) maxPlayers = option;
    }
    gui.color = kWhite;
    gui.EndHorizontal();
    gui.Space(5);

    gui.BeginHorizontal();
    gui.Label("GAME MODE: ", {.width = 130});
    gui.color = gameMode == "TDM" ? kGreen : kWhite;
    // The short code, not the caption, is what gets compared here and stored in the room as
    // "GameMode".
    if (gui.Button("TEAMDEATHMATCH", {.width = 160, .height = 25}, &guiSKin1)) gameMode = "TDM";
    gui.color = gameMode == "DM" ? kGreen : kWhite;
    if (gui.Button("DEATHMATCH", {.width = 140, .height = 25}, &guiSKin1)) gameMode = "DM";
    gui.color = kWhite;
    gui.EndHorizontal();
    gui.Space(5);

    gui.BeginHorizontal();
    mapScroll = gui.BeginScrollView(mapScroll, {.width = 240, .height = 160}, true, false);
    for (std::size_t i = 0; i < allMaps.size(); ++i) {
        gui.color = static_cast<int>(i) == selectedMap ? kGreen : kWhite;
        if (gui.Button(allMaps[i].mapName, {.height = 25}, &guiSKin1)) selectedMap = static_cast<int>(i);
    }
    gui.color = kWhite;
    gui.EndScrollView();
    gui.Space(10);
    // The index is checked again because selectedMap can be set from outside the buttons and the
    // map list may be empty. A map without a picture leaves its place in the row blank.
    if (selectedMap >= 0 && selectedMap < static_cast<int>(allMaps.size()))
        if (const Picture& preview = allMaps[static_cast<std::size_t>(selectedMap)].mapPreview; preview) {
            // A box whose background is the picture takes its place in the row like any control.
            previewStyle_.backgroundImage = preview;
            previewStyle_.background = kWhite;
            gui.Box("", {.width = 230, .height = 160}, &previewStyle_);
        }
    gui.EndHorizontal();

    gui.FlexibleSpace();

    gui.BeginHorizontal();
    // In spite of its caption this goes back to the room list page; the button of the same name on
    // that page is the one that loads the main menu scene.
    if (gui.Button("MAIN MENU", {.width = 130, .height = 25}, &guiSKin1)) createRoom = false;
    gui.FlexibleSpace();
    if (gui.Button("CONTINUE", {.width = 130, .height = 25})) Continue();
    gui.EndHorizontal();
}

void ConnectMenu::FadeScreen() {
    if (!connectingToRoom) return;
    Gui& gui = Gui::Of(engine());
    // The step follows the frame time and stops at 1: with frames of 0.02 seconds each call adds
    // 0.3, so the fourth call reaches full cover.
    fadeValue = std::min(1.0f, fadeValue + kFadePerSecond * engine().time().deltaTime);
    const auto w = static_cast<float>(engine().screen().width);
    const auto h = static_cast<float>(engine().screen().height);
    // Without a picture the fill takes the colour itself, so it is black rather than tinted white.
    gui.color = blackScreen ? glm::vec4(1, 1, 1, fadeValue) : glm::vec4(0, 0, 0, fadeValue);
    gui.DrawTexture({0, 0, w, h}, blackScreen);
    gui.color = kWhite;
    gui.Label({w / 2 - 75, h / 2 - 15, 150, 30}, "Loading...");
}

}  // namespace vm
