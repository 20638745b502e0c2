/*
 * Draws the room's score table afresh on each GUI pass. OnGUI takes the current players from the
 * room service, Rows turns them into sorted lines with the help of Counter, and the lines fill a
 * box at the top right. No rows are kept between passes, so a changed property shows on the next
 * one.
 */
#include "multiplayer/ui/ScoreBoard.h"

#include "multiplayer/net/NetworkRoom.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/gui/Gui.h"
#include "platform/net/NetService.h"

#include <algorithm>

namespace vm {

void ScoreBoard::Describe(TypeBuilder<ScoreBoard>& t) {
    t.field("guiSKin", &ScoreBoard::guiSKin)
        .field("showDeaths", &ScoreBoard::showDeaths)
        .field("title", &ScoreBoard::title)
        .field("top", &ScoreBoard::top);
}

int ScoreBoard::Counter(const net::Player& p, const std::string& key) {
    const auto it = p.properties.find(key);
    if (it == p.properties.end()) return 0;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : 0;
}

std::vector<ScoreBoard::Row> ScoreBoard::Rows(const std::vector<net::Player>& players) {
    std::vector<Row> rows;
    for (const net::Player& p : players) {
        Row r{p.name.empty() ? "Player " + std::to_string(p.ref.actorNumber) : p.name, Counter(p, "Kills"),
              Counter(p, "Deaths"), "", p.isLocal};
        if (auto it = p.properties.find("TeamName"); it != p.properties.end())
            if (const auto* team = std::get_if<std::string>(&it->second)) r.team = *team;
        rows.push_back(std::move(r));
    }
    // 5 kills with 2 deaths rank above 5 with 4, and those above 3 with 0. Deaths break ties even
    // when their column is hidden, and players equal in all three keep the order of the list
    // passed in.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.kills != b.kills) return a.kills > b.kills;
        if (a.deaths != b.deaths) return a.deaths < b.deaths;
        return a.name < b.name;
    });
    return rows;
}

void ScoreBoard::OnGUI() {
    net::RoomService& net = NetService::Of(engine()).service();
    if (!net.inRoom()) return;
    const std::vector<Row> rows = Rows(net.players());
    Gui& gui = Gui::Of(engine());
    gui.SetSkin(guiSKin);
    gui.depth = 1;
    const auto w = static_cast<float>(engine().screen().width);
    const float width = showDeaths ? 300 : 240;
    // Grows by 22 pixels a player: four players give 66 + 88 = 154.
    const float height = 66 + 22 * static_cast<float>(rows.size());
    gui.BeginArea({w - width - 10, top, width, height}, &gui.skin().box);
    gui.BeginHorizontal();
    // The name column takes what the numbers leave: 300 - 130 or 240 - 70, which is 170 either
    // way. The rows below must use the same widths or they drift from their headings.
    gui.Label(title, {.width = width - (showDeaths ? 130 : 70)});
    gui.Label("KILLS", {.width = 55});
    if (showDeaths) gui.Label("DEATHS", {.width = 60});
    gui.EndHorizontal();
    for (const Row& r : rows) {
        gui.BeginHorizontal();
        const std::string who = (r.local ? "> " : "") + r.name + (r.team.empty() ? "" : " (" + r.team + ")");
        gui.Label(who, {.width = width - (showDeaths ? 130 : 70)});
        gui.Label(std::to_string(r.kills), {.width = 55});
        if (showDeaths) gui.Label(std::to_string(r.deaths), {.width = 60});
        gui.EndHorizontal();
    }
    gui.FlexibleSpace();
    if (gui.Button("BACK TO LOBBY", {.height = 25}))
        if (NetworkRoom* room = NetworkRoom::Find(engine())) room->BackToLobby();
    gui.EndArea();
}

}  // namespace vm
