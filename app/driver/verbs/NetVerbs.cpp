// The room service's and the lobby's driver verbs.
#include "app/driver/verbs/NetVerbs.h"

#include "app/driver/ScriptDriver.h"
#include "app/driver/verbs/Words.h"
#include "multiplayer/lobby/ConnectMenu.h"
#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/net/LoopbackRoomService.h"
#include "platform/net/NetService.h"

#include <fmt/format.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace vm {

namespace {

// The time handed to each engine step these verbs run, a sixtieth of a second. Waiting is counted
// in such steps, not read from a clock.
constexpr float kFrame = 1.0f / 60.0f;
// Enough erasing for any text a 15-character field holds, with room for a longer one.
constexpr int kMaxErase = 64;

// The property expectation compares this text character by character, so a change of format here
// changes which script lines pass. A bool reads as "true" or "false", a reference to the player
// with actor number 3 as "#3", and an unset value as "nil".
std::string ShowScalar(const net::NetScalar& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            // The branches must stay "if constexpr": a discarded one is not instantiated, so x.x
            // is not compiled for a number. A type added to the variant falls to the last branch
            // and needs either an fmt formatter or a branch of its own.
            if constexpr (std::is_same_v<T, std::monostate>)
                return "nil";
            else if constexpr (std::is_same_v<T, bool>)
                return x ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::string>)
                return x;
            else if constexpr (std::is_same_v<T, glm::vec3>)
                return fmt::format("({}, {}, {})", x.x, x.y, x.z);
            else if constexpr (std::is_same_v<T, glm::quat>)
                return fmt::format("({}, {}, {}, {})", x.x, x.y, x.z, x.w);
            else if constexpr (std::is_same_v<T, net::PlayerRef>)
                return fmt::format("#{}", x.actorNumber);
            else
                return fmt::format("{}", x);
        },
        v);
}

// Each entry brings its own leading space, so callers append the result straight after a name or
// count, and an empty table adds nothing.
std::string ShowTable(const net::NetTable& table) {
    std::string s;
    for (const auto& [k, v] : table) s += " " + k + "=" + ShowScalar(v);
    return s;
}

/// TYPE VALUE as a property value, or nullopt.
std::optional<net::NetScalar> ReadScalar(const std::string& type, const std::string& value) {
    // An unknown type word and a value that does not parse both end in nullopt, which the callers
    // answer with their usage text.
    if (type == "int") {
        if (auto i = WordInt(value)) return net::NetScalar(static_cast<std::int32_t>(*i));
    } else if (type == "float") {
        if (auto f = WordFloat(value)) return net::NetScalar(*f);
    } else if (type == "bool") {
        // The match is exact: "True" or "1" is no bool and falls through to nullopt.
        if (value == "true" || value == "false") return net::NetScalar(value == "true");
    } else if (type == "string") {
        return net::NetScalar(value);
    }
    return std::nullopt;
}

/// Clicks the middle of a drawn GUI control as the mouse would, over two frames.
std::string Click(Engine& engine, const GuiCommand& target, const std::string& what) {
    // The result follows the verbs' convention: empty for success, otherwise the reason. Both
    // refusals come before any input is sent, so a refused click leaves the mouse and the frame
    // count untouched.
    if (!target.enabled) return what + " is disabled";
    const glm::vec2 at = target.rect.center();
    if (!target.clip.Contains(at)) return "the middle of " + what + " is scrolled out of view";
    // GUI rectangles measure y from the top and the mouse from the bottom, hence the flip: on a
    // screen 720 high, GUI y 100 becomes 620. The point is worked out before the first step
    // because target may lie in the GUI's own command list, which a new frame can rebuild. Read
    // nothing from target after stepping.
    const glm::vec2 screenAt{at.x, static_cast<float>(engine.screen().height) - at.y};
    Input& input = Input::Of(engine);
    // Press and release each get a frame of their own, so the GUI can see the button held before
    // it is let go.
    input.MouseDown(0, screenAt);
    engine.Step(kFrame);
    input.MouseUp(0, screenAt);
    engine.Step(kFrame);
    return "";
}

net::RoomService& Service(ScriptDriver& d) { return NetService::Of(d.engine()).service(); }

// Null when the engine runs another kind of room service. Callers must test for that before using
// it.
net::LoopbackRoomService* Loopback(ScriptDriver& d) {
    return dynamic_cast<net::LoopbackRoomService*>(&Service(d));
}

/// A room's table as the lobby makes it, for MAP (none: an empty table).
void CreateLikeTheLobby(net::RoomService& net, const std::string& name, int max, const std::string* map) {
    if (!map) return net.CreateRoom(name, max, {}, {});
    // The last list names the properties shown in the room list. "TDM" is wrapped in std::string
    // because a bare literal is a pointer, which also converts to bool, one of the scalar types.
    net.CreateRoom(name, max, {{"MapName", *map}, {"RoundDuration", 600}, {"GameMode", std::string("TDM")}},
                   {"MapName", "RoundDuration", "GameMode"});
}

// Keep log above service: members are built in the order they are declared, and the service is
// constructed with the log. It also goes last on destruction.
struct Bot {
    explicit Bot(std::shared_ptr<net::LoopbackHub> hub) : service(std::move(hub), log) {}
    Log log;
    net::LoopbackRoomService service;
};

}  // namespace

// Registers the "net" verb, the "net" expectation and the "lobby" verb. The handlers capture the
// driver by reference, so it must outlive them. Each returns an empty string on success and a
// message for the script's reader otherwise.
void AddNetVerbs(ScriptDriver& d) {
    // Held through a shared pointer so that copies of the handler work on the same bots; a map of
    // unique pointers could not be copied at all. Bots therefore persist from one script line to
    // the next and go when the last copy of the handler does.
    auto bots = std::make_shared<std::map<std::string, std::unique_ptr<Bot>>>();

    d.Add("net", [&d, bots](const ScriptDriver::Args& a, const std::string& line) -> std::string {
        if (a.size() < 2)
            return "usage: net connect|disconnect|create|join|leave|name|prop|rooms|players|...";
        net::RoomService& net = Service(d);
        const std::string& what = a[1];
        // Requests end with one engine frame, so the next script line looks at the state after
        // that frame instead of right after the call.
        auto step = [&d] {
            d.engine().Step(kFrame);
            return std::string();
        };
        // The word count is part of the match. "net connect now" fits no branch and ends in the
        // unknown message at the bottom.
        if (what == "connect" && a.size() == 2) {
            // Bots connect with this same constant, so they and the engine's client present one
            // game version.
            net.Connect(ConnectMenu::kGameVersion);
            return step();
        }
        if (what == "disconnect" && a.size() == 2) {
            net.Disconnect();
            return step();
        }
        if (what == "create") {
            // One nullopt stands for both a wrong word count and a MAX that is no number. In "net
            // create Den 4 Attic" the five words give max 4 and a[4] as the map; with four words
            // the map pointer is null.
            const auto max = a.size() == 4 || a.size() == 5 ? WordInt(a[3]) : std::nullopt;
            if (!max) return "usage: net create NAME MAX [MAP]";
            CreateLikeTheLobby(net, a[2], *max, a.size() == 5 ? &a[4] : nullptr);
            return step();
        }
        if (what == "join") {
            if (a.size() != 3) return "usage: net join NAME";
            net.JoinRoom(a[2]);
            return step();
        }
        if (what == "leave" && a.size() == 2) {
            net.LeaveRoom();
            return step();
        }
        if (what == "name") {
            if (a.size() < 3) return "usage: net name NAME";
            // Cut from the raw line after two words, so "net name Grey Cat" sets the whole "Grey
            // Cat", where a[2] would hold just "Grey".
            net.SetLocalPlayerName(ScriptDriver::RestAfter(line, 2));
            return step();
        }
        if (what == "prop") {
            // ReadScalar runs only when all five words are there, which keeps a[3] and a[4] in
            // range.
            const auto value = a.size() == 5 ? ReadScalar(a[3], a[4]) : std::nullopt;
            if (!value) return "usage: net prop KEY int|float|bool|string VALUE";
            net.SetLocalPlayerProperties({{a[2], *value}});
            return step();
        }
        if (what == "rooms" && a.size() == 2) {
            // Printing steps no frame: the list is shown as the service holds it at this moment.
            for (const net::RoomInfo& r : net.roomList())
                d.out() << fmt::format("\"{}\" {}/{}{}\n", r.name, r.playerCount, r.maxPlayers,
                                       ShowTable(r.properties));
            return "";
        }
        if (what == "players" && a.size() == 2) {
            for (const net::Player& p : net.players())
                d.out() << fmt::format("{} \"{}\"{}{}\n", p.ref.actorNumber, p.name, ShowTable(p.properties),
                                       p.isLocal ? " (local)" : "");
            return "";
        }
        if (what == "offline" || what == "online" || what == "drop") {
            net::LoopbackRoomService* loopback = Loopback(d);
            if (!loopback) return "net " + what + ": only the loopback service can be told that";
            // Drop acts on the engine's own client, while the other two words change the hub
            // itself.
            if (what == "drop")
                loopback->Drop();
            else
                loopback->hub().SetReachable(what == "online");
            return step();
        }
        if (what == "bot") {
            if (a.size() < 4) return "usage: net bot ID connect|create|join|leave|name|prop|drop ...";
            net::LoopbackRoomService* loopback = Loopback(d);
            if (!loopback) return "net bot: bots need the loopback service";
            // The first line that mentions an ID creates its client on the hub of the engine's
            // service, and later lines with that ID find the same client. This is what lets a bot
            // and the engine's player meet in one room.
            std::unique_ptr<Bot>& bot = (*bots)[a[2]];
            if (!bot) bot = std::make_unique<Bot>(loopback->sharedHub());
            net::LoopbackRoomService& b = bot->service;
            // This handler polls a bot just here and after its action, so between its script lines
            // it may lag behind the hub. Polling first lets the action start from what has arrived
            // meanwhile.
            b.Poll();
            const std::string& act = a[3];
            if (act == "connect" && a.size() == 4) {
                b.Connect(ConnectMenu::kGameVersion);
            } else if (act == "create" && (a.size() == 6 || a.size() == 7) && WordInt(a[5])) {
                // The branch condition has already parsed a[5], so the dereference holds a value.
                CreateLikeTheLobby(b, a[4], *WordInt(a[5]), a.size() == 7 ? &a[6] : nullptr);
            } else if (act == "join" && a.size() == 5) {
                b.JoinRoom(a[4]);
            } else if (act == "leave" && a.size() == 4) {
                b.LeaveRoom();
            } else if (act == "drop" && a.size() == 4) {
                b.Drop();
            } else if (act == "name" && a.size() >= 5) {
                // Four words come before the name: net, bot, the ID and name.
                b.SetLocalPlayerName(ScriptDriver::RestAfter(line, 4));
            } else if (act == "prop" && a.size() == 7 && ReadScalar(a[5], a[6])) {
                b.SetLocalPlayerProperties({{a[4], *ReadScalar(a[5], a[6])}});
            } else {
                return "usage: net bot ID connect|leave|drop | create NAME MAX | join NAME | name NAME | "
                       "prop KEY TYPE VALUE";
            }
            // The bot is polled before the engine's frame, so its side of the action is handled
            // first and the engine then gets a frame to take it in.
            b.Poll();
            return step();
        }
        return "net: unknown '" + what + "'";
    });

    // Here a[0] and a[1] are "expect" and "net", so the subject is a[2], one further along than in
    // the verb. These checks step no frame; a script that must wait has to run frames beforehand.
    d.AddExpectation("net", [&d](const ScriptDriver::Args& a, const std::string& line) -> std::string {
        if (a.size() < 3)
            return "usage: expect net connected|disconnected|room|players|player|prop|rooms|paused ...";
        net::RoomService& net = Service(d);
        const std::string& what = a[2];
        if ((what == "connected" || what == "disconnected") && a.size() == 3) {
            if (net.connected() == (what == "connected")) return "";
            return fmt::format("the room service is {}", net.connected() ? "connected" : "not connected");
        }
        if (what == "room" && a.size() >= 4) {
            const std::string name = ScriptDriver::RestAfter(line, 3);
            const net::RoomInfo* room = net.currentRoom();
            // Being in no room reads as "none", so that word needs no case of its own. A room
            // really called none would match as well.
            const std::string in = room ? room->name : "none";
            return in == name ? "" : "the room service is in the room \"" + in + "\"";
        }
        if (what == "players" && a.size() == 4) {
            const auto n = WordInt(a[3]);
            if (!n) return "usage: expect net players N";
            const std::size_t count = net.players().size();
            return static_cast<int>(count) == *n ? "" : fmt::format("the room has {} players", count);
        }
        if (what == "player" && a.size() >= 4) {
            const std::string name = ScriptDriver::RestAfter(line, 3);
            std::string names;
            // Names are gathered along the way so that a failure can list who is there instead.
            for (const net::Player& p : net.players()) {
                if (p.name == name) return "";
                names += (names.empty() ? "\"" : ", \"") + p.name + "\"";
            }
            return "no player \"" + name + "\" in the room (" + (names.empty() ? "nobody" : names) + ")";
        }
        // VALUE may hold spaces, hence at least six words and the rest of the line after five. In
        // "expect net prop 2 Team Red Cats" the actor is 2, the key is Team and the value "Red
        // Cats".
        if (what == "prop" && a.size() >= 6) {
            const auto actor = WordInt(a[3]);
            if (!actor) return "usage: expect net prop ACTOR KEY VALUE";
            const std::string value = ScriptDriver::RestAfter(line, 5);
            for (const net::Player& p : net.players()) {
                // ACTOR is the actor number that "net players" prints first, not a position in the
                // list.
                if (p.ref.actorNumber != *actor) continue;
                auto it = p.properties.find(a[4]);
                if (it == p.properties.end()) return "player " + a[3] + " has no property " + a[4];
                const std::string shown = ShowScalar(it->second);
                return shown == value ? "" : "player " + a[3] + "'s " + a[4] + " is " + shown;
            }
            return "no player with actor number " + a[3] + " in the room";
        }
        if (what == "rooms" && a.size() == 4) {
            const auto n = WordInt(a[3]);
            if (!n) return "usage: expect net rooms N";
            const std::size_t count = net.roomList().size();
            return static_cast<int>(count) == *n ? "" : fmt::format("the room list holds {} rooms", count);
        }
        if (what == "paused" && a.size() == 4 && (a[3] == "true" || a[3] == "false")) {
            if (net.dispatchPaused() == (a[3] == "true")) return "";
            return fmt::format("incoming dispatch is {}", net.dispatchPaused() ? "paused" : "running");
        }
        return "expect net: unknown '" + what + "' or wrong arguments";
    });

    d.Add("lobby", [&d](const ScriptDriver::Args& a, const std::string& line) -> std::string {
        Engine& engine = d.engine();
        // This refers to the GUI's own list rather than a copy, and Click steps the engine. Take
        // nothing from it after a click; the erasing loop below fetches the commands afresh for
        // that reason.
        const std::vector<GuiCommand>& drawn = Gui::Of(engine).commands();
        if (a.size() >= 3 && a[1] == "type") {
            const std::string field = a[2];
            const std::string text = a.size() >= 4 ? ScriptDriver::RestAfter(line, 3) : "";
            const GuiCommand* target = nullptr;
            // With no break, the last drawn field of that name wins.
            for (const GuiCommand& c : drawn)
                if (c.kind == GuiKind::TextField && c.controlName == field) target = &c;
            if (!target) return "lobby type: no text field " + field + " was drawn";
            // The click has to come first: the key presses and text that follow name no field
            // themselves.
            if (std::string why = Click(engine, *target, "the field " + field); !why.empty()) return why;
            Input& input = Input::Of(engine);
            for (int i = 0; i < kMaxErase; ++i) {
                // The drawn text is looked at before each key press, so an empty field gets no
                // Backspace. If the field is no longer drawn, this stays false and the loop runs
                // to its limit.
                bool empty = false;
                for (const GuiCommand& c : Gui::Of(engine).commands())
                    if (c.kind == GuiKind::TextField && c.controlName == field) empty = c.text.empty();
                if (empty) break;
                // Key down and key up take a frame each, so every round is a separate press.
                // Erasing 15 characters one at a time takes 30 frames.
                input.KeyDown(KeyCode::Backspace);
                engine.Step(kFrame);
                input.KeyUp(KeyCode::Backspace);
                engine.Step(kFrame);
            }
            // "lobby type RoomName" without a text just clears the field.
            if (!text.empty()) input.TextInput(text);
            engine.Step(kFrame);
            return "";
        }
        if (a.size() >= 3 && a[1] == "join") {
            const std::string room = ScriptDriver::RestAfter(line, 2);
            // The row's name label comes first, its button after it.
            bool inRow = false;
            for (const GuiCommand& c : drawn) {
                // Once the label matches, the flag stays set, and the first "JOIN ROOM" button
                // after it is taken as the row's. This relies on the lobby drawing each label
                // before its button.
                if (c.kind == GuiKind::Label && c.text == room) inRow = true;
                if (inRow && c.kind == GuiKind::Button && c.text == "JOIN ROOM")
                    return Click(engine, c, "\"JOIN ROOM\" of " + room);
            }
            return "lobby join: no row of the room \"" + room + "\" was drawn";
        }
        return "usage: lobby type PlayerName|RoomName TEXT | lobby join ROOM";
    });
}

}  // namespace vm
