/*
 * Releases the held dispatch when the scene starts, then draws its window from the service's
 * current state on every GUI pass, so the list of players follows arrivals and departures. The
 * button and the registered operation share one exit path, which runs once per component.
 */
#include "multiplayer/lobby/MapPlaceholder.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/gui/Gui.h"
#include "platform/net/NetService.h"

#include <string>

namespace vm {

void MapPlaceholder::Describe(TypeBuilder<MapPlaceholder>& t) {
    t.field("guiSKin", &MapPlaceholder::guiSKin).field("mapTitle", &MapPlaceholder::mapTitle);
    t.op("BackToLobby", &MapPlaceholder::BackToLobby);
}

void MapPlaceholder::Start() {
    // The lobby held the room's traffic back for the load; a map scene lets it run.
    NetService::Of(engine()).service().SetDispatchPaused(false);
}

void MapPlaceholder::BackToLobby() {
    // The scene changes only at the end of the frame, so a second call can still arrive and must
    // not leave and load again.
    if (leaving_) return;
    leaving_ = true;
    net::RoomService& net = NetService::Of(engine()).service();
    // A join still under way is cancelled too, or it could complete in the lobby and start a map
    // load there.
    if (net.inRoom() || net.detailedState() == net::DetailedState::Joining) net.LeaveRoom();
    engine().LoadScene(kLobbyScene);
}

void MapPlaceholder::OnGUI() {
    Gui& gui = Gui::Of(engine());
    gui.SetSkin(guiSKin);
    const auto w = static_cast<float>(engine().screen().width);
    const auto h = static_cast<float>(engine().screen().height);
    net::RoomService& net = NetService::Of(engine()).service();

    gui.BeginWindow({w / 2 - 247, h / 2 - 160, 490, 330}, mapTitle);
    gui.Space(10);
    gui.Label("This map comes in a later build.");
    gui.Space(10);
    if (const net::RoomInfo* room = net.currentRoom()) {
        gui.Label("ROOM: " + room->name);
        std::string names;
        // The separator goes before every name but the first, giving "Ann, Bob".
        for (const net::Player& p : net.players()) names += (names.empty() ? "" : ", ") + p.name;
        gui.Label("PLAYERS: " + names, {}, nullptr);
    } else {
        gui.Label("Not in a room.");
    }
    gui.FlexibleSpace();
    gui.BeginHorizontal();
    gui.FlexibleSpace();
    if (gui.Button("BACK TO LOBBY", {.width = 160, .height = 25})) BackToLobby();
    gui.EndHorizontal();
    gui.EndWindow();
}

}  // namespace vm
