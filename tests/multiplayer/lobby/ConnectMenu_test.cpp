// The lobby on the real content, its room service a loopback client of a hub of the test's own:
// start-up names, the blank-name rule, the 15-character fields, the room list and its cached
// counts, joining and creating through the GUI, the overlay and the map scene each map name loads.
#include "multiplayer/lobby/ConnectMenu.h"

#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/net/LoopbackRoomService.h"
#include "platform/net/NetService.h"
#include "platform/store/KeyValueStore.h"
#include "tests/shell/scenes/SceneFlowGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>

namespace vm {
namespace {

using test::kFrame;

// The whole text must be the prefix followed by digits from 111 to 998, so "PLAYER 111" passes
// while "PLAYER 999" and "PLAYER 12a" fail. The match is case-sensitive, which keeps the start-up
// "PLAYER " names apart from the "Player " names of the blank-name rule. The prefix goes into the
// pattern unescaped, so it must hold no regex metacharacters.
bool Numbered(const std::string& text, const std::string& prefix) {
    std::smatch m;
    if (!std::regex_match(text, m, std::regex(prefix + "([0-9]+)"))) return false;
    const int n = std::stoi(m[1]);
    return n >= 111 && n <= 998;
}

// A lobby engine and, where a test wants them, bots, all clients of one hub. The hub is built by
// its member initializer, so it exists by the time the constructor body hands it to the service.
struct LobbyGame : test::SceneFlowGame {
    explicit LobbyGame(const std::string* storedName = nullptr) {
        // The service and the stored name go in before the scene is entered, because the menu
        // connects and picks its name during its first frames.
        NetService::Of(*engine).SetService(std::make_unique<net::LoopbackRoomService>(hub, engine->log()));
        if (storedName) engine->store().SetString("PlayerName", *storedName);
        Enter("Lobby");
        // The menu belongs to the Lobby scene; the tests use this pointer only until a map scene
        // has loaded.
        menu = engine->FindObjectOfType<ConnectMenu>();
        engine->Step(kFrame);  // start-up
        engine->Step(kFrame);  // connected
    }
    net::RoomService& service() { return NetService::Of(*engine).service(); }
    Gui& gui() { return Gui::Of(*engine); }
    // Finds the first control of that kind with exactly this text, or null. The result points into
    // the GUI's own command list, which changes as frames are drawn, so look it up again after a
    // Step instead of keeping it.
    const GuiCommand* Drawn(std::string_view text, GuiKind kind) {
        for (const GuiCommand& c : gui().commands())
            if (c.text == text && c.kind == kind) return &c;
        return nullptr;
    }
    // Text fields are found by control name, since their text changes with what is typed.
    const GuiCommand* Field(std::string_view name) {
        for (const GuiCommand& c : gui().commands())
            if (c.kind == GuiKind::TextField && c.controlName == name) return &c;
        return nullptr;
    }
    /// A mouse click at the middle of a drawn control, over two frames.
    void Click(const GuiCommand* c) {
        // A failed ASSERT here leaves only Click: the test is marked failed, but its caller runs
        // on.
        ASSERT_NE(c, nullptr);
        const glm::vec2 at = c->rect.center();
        // GUI rectangles count y from the top and the mouse counts it from the bottom: on a screen
        // 600 high, a control centred at y 100 is clicked at 500.
        const glm::vec2 screenAt{at.x, static_cast<float>(engine->screen().height) - at.y};
        // Press and release get a frame each, so the GUI sees both. The position was copied out
        // above because stepping may replace the command that c points to.
        Input::Of(*engine).MouseDown(0, screenAt);
        engine->Step(kFrame);
        Input::Of(*engine).MouseUp(0, screenAt);
        engine->Step(kFrame);
        engine->Step(kFrame);  // the page the click led to is drawn
    }
    void Press(std::string_view text) { Click(Drawn(text, GuiKind::Button)); }
    /// Another client on the same hub, connected.
    std::unique_ptr<net::LoopbackRoomService> Bot(const std::string& name) {
        // A bot has no engine to drive it, so its events move only when a test calls Poll.
        auto bot = std::make_unique<net::LoopbackRoomService>(hub, botLog);
        bot->Connect("v0.0.1");
        bot->SetLocalPlayerName(name);
        bot->Poll();
        return bot;
    }
    static void Create(net::LoopbackRoomService& bot, const std::string& room, const std::string& map) {
        // MapName is also listed as a shown property, which puts it in the room list; the limit of
        // 8 is the second number in labels such as "1/8".
        bot.CreateRoom(room, 8, {{"MapName", map}}, {"MapName"});
        bot.Poll();
    }

    std::shared_ptr<net::LoopbackHub> hub = std::make_shared<net::LoopbackHub>();
    // Bots log here and not in the engine's log, so the tests that search or count engine lines
    // see only the lobby's own.
    Log botLog;
    ConnectMenu* menu = nullptr;
};

TEST(ConnectMenu, StartUpNamesComeFromTheStoreOrAreGenerated) {
    {
        // The inner block ends this game before the second one, with a stored name, is built.
        LobbyGame game;
        ASSERT_NE(game.menu, nullptr);
        EXPECT_TRUE(Numbered(game.menu->playerName, "PLAYER ")) << game.menu->playerName;
        EXPECT_TRUE(Numbered(game.menu->newRoomName, "ROOM NAME ")) << game.menu->newRoomName;
        EXPECT_EQ(game.menu->maxPlayersOptions, (std::vector<int>{4, 8, 12, 16}));
        // The defaults are 12 players and TDM, so the later test that picks 16 and DEATHMATCH
        // really changes both.
        EXPECT_EQ(game.menu->maxPlayers, 12);
        EXPECT_EQ(game.menu->gameMode, "TDM");
        EXPECT_TRUE(game.service().connected());
        EXPECT_TRUE(game.engine->log().Contains("We connected to Velmora room server"));
        EXPECT_TRUE(game.engine->log().Contains("Joined master server"));
        const GuiCommand* field = game.Field(ConnectMenu::kPlayerNameField);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text, game.menu->playerName);
    }
    const std::string stored = "Whiskers";
    LobbyGame game(&stored);
    EXPECT_EQ(game.menu->playerName, "Whiskers");
}

TEST(ConnectMenu, TheBlankNameRuleReplacesOnlyNamesOfSpaces) {
    LobbyGame game;
    struct Case {
        std::string player, room;
        bool playerReplaced, roomReplaced;
    };
    // Each name is judged by itself, and one that is kept is kept whole: " a " does not lose its
    // outer spaces. The empty string counts as blank too.
    const Case cases[] = {
        {"   ", "Den", true, false}, {"", "", true, true},        {" a ", "  ", false, true},
        {"Tom", " x", false, false}, {"\t", "Den", false, false},  // only spaces count as blank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.player + "\" / \"" + c.room + "\"");
        game.menu->playerName = c.player;
        game.menu->newRoomName = c.room;
        game.menu->CheckPlayerNameAndRoom();
        if (c.playerReplaced)
            EXPECT_TRUE(Numbered(game.menu->playerName, "Player ")) << game.menu->playerName;
        else
            EXPECT_EQ(game.menu->playerName, c.player);
        if (c.roomReplaced)
            EXPECT_TRUE(Numbered(game.menu->newRoomName, "Room Name ")) << game.menu->newRoomName;
        else
            EXPECT_EQ(game.menu->newRoomName, c.room);
    }
}

TEST(ConnectMenu, TypingStopsAtFifteenCharactersInBothFields) {
    LobbyGame game;
    struct Case {
        const char* field;
        std::string* value;
        bool createPage;
    };
    const Case cases[] = {{ConnectMenu::kPlayerNameField, &game.menu->playerName, false},
                          {ConnectMenu::kRoomNameField, &game.menu->newRoomName, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The room name field is drawn only on the create page, so the second case has to open it
        // first.
        if (c.createPage) game.Press("CREATE ROOM");
        *c.value = "abcdefghijkl";  // 12
        // A frame with the new value comes before the click, so the field already holds the 12
        // characters when typing starts. Of the 8 typed, only "mno" fits: 12 + 3 = 15.
        game.engine->Step(kFrame);
        game.Click(game.Field(c.field));
        Input::Of(*game.engine).TextInput("mnopqrst");
        game.engine->Step(kFrame);
        EXPECT_EQ(*c.value, "abcdefghijklmno");
    }
}

// The menu reads the player counts again only when the length of the room list changes. One room
// gives "1/8"; Bob's join leaves the length at 1, so "1/8" stays; Cid's room makes it 2, and Den
// is then drawn as "2/8".
TEST(ConnectMenu, TheRoomListKeepsItsCountsUntilTheNumberOfRoomsChanges) {
    LobbyGame game;
    EXPECT_NE(game.Drawn("NO ROOMS CREATED...", GuiKind::Label), nullptr);

    auto ann = game.Bot("Ann");
    LobbyGame::Create(*ann, "Den", "SP");
    game.engine->Step(kFrame);
    game.engine->Step(kFrame);
    EXPECT_EQ(game.Drawn("NO ROOMS CREATED...", GuiKind::Label), nullptr);
    EXPECT_NE(game.Drawn("Den", GuiKind::Label), nullptr);
    EXPECT_NE(game.Drawn("SP", GuiKind::Label), nullptr);
    EXPECT_NE(game.Drawn("1/8", GuiKind::Label), nullptr);

    auto bob = game.Bot("Bob");
    bob->JoinRoom("Den");
    bob->Poll();
    game.Run(0.2f);
    // The service already reports 2 players, so the old label below comes from the menu's cache
    // and not from a list that has yet to arrive.
    EXPECT_EQ(game.service().roomList().at(0).playerCount, 2);
    EXPECT_NE(game.Drawn("1/8", GuiKind::Label), nullptr) << "a count change alone keeps the cache";

    auto cid = game.Bot("Cid");
    LobbyGame::Create(*cid, "Attic", "MILITARY BASE");
    game.Run(0.2f);
    EXPECT_NE(game.Drawn("2/8", GuiKind::Label), nullptr);
    EXPECT_NE(game.Drawn("Attic", GuiKind::Label), nullptr);
}

// The typed name goes to the service before the blank-name rule replaces it. The first join
// therefore fails with three spaces, but leaves a generated name in both the menu and the store
// for the second.
TEST(ConnectMenu, JoinRoomSendsTheNameAsTypedAndStoresTheReplacement) {
    LobbyGame game;
    auto ann = game.Bot("Ann");
    LobbyGame::Create(*ann, "Den", "SP");
    game.Run(0.1f);
    game.menu->playerName = "   ";
    game.engine->Step(kFrame);
    game.Click(game.Drawn("JOIN ROOM", GuiKind::Button));
    // The room server takes no blank name: the join fails and the overlay goes.
    EXPECT_EQ(game.service().localPlayer().name, "   ");
    EXPECT_TRUE(game.engine->log().Contains("Failed on connecting to room"));
    EXPECT_FALSE(game.menu->connectingToRoom);
    const std::string stored = game.engine->store().GetString("PlayerName");
    EXPECT_TRUE(Numbered(stored, "Player ")) << stored;
    EXPECT_EQ(game.menu->playerName, stored);

    // Pressed again, the replacement goes and the room's map loads.
    game.Click(game.Drawn("JOIN ROOM", GuiKind::Button));
    EXPECT_TRUE(game.service().inRoom());
    EXPECT_TRUE(game.menu->connectingToRoom);
    // Traffic is held from the join until the map scene is up, so that messages about the room's
    // objects do not arrive in the lobby.
    EXPECT_TRUE(game.service().dispatchPaused());
    // 90 frames are 1.5 seconds, enough for the one-second wait before the load.
    EXPECT_EQ(game.FramesUntil("SP", 90) > 0, true);
}

TEST(ConnectMenu, EachMapNameLoadsItsScene) {
    struct Case {
        std::string map, scene;
    };
    // Only the exact text "MILITARY BASE" leads to SP2; other case, an empty name and unknown
    // names all fall back to SP.
    const Case cases[] = {
        {"MILITARY BASE", "SP2"}, {"SP", "SP"}, {"military base", "SP"}, {"", "SP"}, {"Moon", "SP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        EXPECT_EQ(ConnectMenu::MapScene(c.map), c.scene);
    }
}

TEST(ConnectMenu, ContinueCreatesTheRoomWithItsTableAndLoadsItsMap) {
    LobbyGame game;
    game.Press("CREATE ROOM");
    game.Press("DEATHMATCH");
    game.Press("16");
    game.Press("MILITARY BASE");
    game.menu->newRoomName = "Base";
    // Marked before the press, so the lines checked at the end come from this join and load alone.
    const std::size_t mark = game.engine->log().Written();
    game.Press("CONTINUE");
    ASSERT_TRUE(game.service().inRoom());
    const net::RoomInfo& room = *game.service().currentRoom();
    EXPECT_EQ(room.name, "Base");
    EXPECT_EQ(room.maxPlayers, 16);
    // DEATHMATCH is stored as "DM". The 600 was never chosen on the page: it is the menu's
    // default.
    EXPECT_EQ(room.properties, (net::NetTable{{"MapName", std::string("MILITARY BASE")},
                                              {"RoundDuration", 600},
                                              {"GameMode", std::string("DM")}}));
    EXPECT_EQ(room.shownProperties, (std::vector<std::string>{"MapName", "RoundDuration", "GameMode"}));
    EXPECT_TRUE(game.menu->connectingToRoom);
    EXPECT_TRUE(game.service().dispatchPaused());

    // The overlay fades in during the second the load waits.
    const int frames = game.FramesUntil("SP2", 120);
    // One second is 60 frames; the bounds leave room for the frames Press has itself stepped since
    // the click.
    EXPECT_GE(frames, 55);
    EXPECT_LE(frames, 66);
    // The map scene gets one frame before its log line and the released traffic are checked.
    game.engine->Step(kFrame);
    const std::vector<std::string> lines = game.engine->log().Since(mark);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Joined room: Base"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Loading complete"), lines.end());
    EXPECT_FALSE(game.service().dispatchPaused()) << "the map scene lets the traffic run";
}

TEST(ConnectMenu, ACreateThatFailsIsLoggedAndKeepsThePage) {
    LobbyGame game;
    auto ann = game.Bot("Ann");
    LobbyGame::Create(*ann, "Den", "SP");
    game.Run(0.1f);
    game.Press("CREATE ROOM");
    // Ann already holds a room called "Den", and a second of that name is refused.
    game.menu->newRoomName = "Den";
    game.Press("CONTINUE");
    EXPECT_TRUE(game.engine->log().Contains("Failed on creating room"));
    EXPECT_FALSE(game.menu->connectingToRoom);
    EXPECT_TRUE(game.menu->createRoom);
    EXPECT_EQ(game.scene(), "Lobby");
}

TEST(ConnectMenu, ALaterOverlayIsFullBlackAtOnce) {
    LobbyGame game;
    // Gives the alpha of the first texture drawn, or -1, which no real alpha can be, when there is
    // none.
    auto overlayAlpha = [&]() -> float {
        for (const GuiCommand& c : game.gui().commands())
            if (c.kind == GuiKind::Texture) return c.color.a;
        return -1;
    };
    game.menu->connectingToRoom = true;
    game.engine->Step(kFrame);
    // 15 × 1/60 = 0.25, so the fade is full after four frames. The 0.1 seconds below are about
    // six, which also shows that the alpha stops at 1.
    EXPECT_FLOAT_EQ(overlayAlpha(), 0.25f) << "15 per second, one frame in";
    game.Run(0.1f);
    EXPECT_FLOAT_EQ(overlayAlpha(), 1.0f);
    game.menu->connectingToRoom = false;
    game.engine->Step(kFrame);
    EXPECT_EQ(overlayAlpha(), -1);
    // The fade is not reset when the overlay goes, so the second one starts at 1 and not at 0.25.
    game.menu->connectingToRoom = true;
    game.engine->Step(kFrame);
    EXPECT_FLOAT_EQ(overlayAlpha(), 1.0f);
    EXPECT_NE(game.Drawn("Loading...", GuiKind::Label), nullptr);
}

TEST(ConnectMenu, WithoutTheServiceTheWindowWaitsDisabledAndAsksAgainEachFrame) {
    LobbyGame game;
    // The hub goes out of reach before the drop; otherwise the next attempt would connect at once.
    game.hub->SetReachable(false);
    // Drop is called on the loopback class, hence the cast; as a reference cast it throws if
    // another service is installed.
    dynamic_cast<net::LoopbackRoomService&>(game.service()).Drop();
    const std::size_t mark = game.engine->log().Written();
    game.Run(3.5f);
    const std::vector<std::string> lines = game.engine->log().Since(mark);
    // Dropped once, then each attempt fails as it times out and the next frame asks again.
    const auto failures = std::count(lines.begin(), lines.end(), "We disconencted from Velmora room server");
    // The drop gives one line and three attempts of about a second each time out within the 3.5
    // seconds: 1 + 3 = 4.
    EXPECT_EQ(failures, 4);
    EXPECT_NE(game.Drawn("Connecting...", GuiKind::Box), nullptr);
    const GuiCommand* create = game.Drawn("CREATE ROOM", GuiKind::Button);
    ASSERT_NE(create, nullptr);
    EXPECT_FALSE(create->enabled);
    game.Click(create);
    EXPECT_FALSE(game.menu->createRoom) << "disabled controls do nothing";

    game.hub->SetReachable(true);
    // An attempt begun while the hub was away may have to time out first; 1.1 seconds outlasts it
    // and leaves frames for the next to succeed.
    game.Run(1.1f);
    EXPECT_TRUE(game.service().connected());
    EXPECT_EQ(game.Drawn("Connecting...", GuiKind::Box), nullptr);
    EXPECT_TRUE(game.Drawn("CREATE ROOM", GuiKind::Button)->enabled);
}

}  // namespace
}  // namespace vm
