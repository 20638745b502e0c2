// Test helper: several engines, each a client of one loopback hub, in one room with a NetworkRoom
// component; frames are stepped on all of them in turn.
#pragma once

#include "multiplayer/net/NetworkRoom.h"
#include "platform/core/Engine.h"
#include "platform/net/LoopbackHub.h"
#include "platform/net/LoopbackRoomService.h"
#include "platform/net/NetService.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vm::test {

struct NetClient {
    std::unique_ptr<Engine> engine;
    net::RoomService& service() { return NetService::Of(*engine).service(); }
    NetworkRoom* room() { return NetworkRoom::Find(*engine); }
};

class NetRoomGame {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit NetRoomGame(std::filesystem::path content) : content_(std::move(content)) {}

    /// A client connected, named, and in the room "R"; `setup` fills its map scene before its
    /// NetworkRoom starts.
    NetClient& Join(const std::string& name, const std::function<void(Engine&)>& setup = {}) {
        NetClient& c =
            clients.emplace_back(NetClient{std::make_unique<Engine>(EngineDef{.contentDir = content_})});
        NetService::Of(*c.engine).SetService(
            std::make_unique<net::LoopbackRoomService>(hub, c.engine->log()));
        net::RoomService& net = c.service();
        net.SetLocalPlayerName(name);
        net.Connect("v0.0.1");
        Until([&] { return net.connected(); });
        // As the lobby does: held back from the joined event on, so that the objects already in
        // the room wait for the map scene.
        net::RoomEvents lobby;
        lobby.joinedRoom = [&net] { net.SetDispatchPaused(true); };
        net.SetEvents(std::move(lobby));
        if (clients.size() == 1)
            net.CreateRoom("R", 8, {{"MapName", std::string("PARK")}}, {"MapName"});
        else
            net.JoinRoom("R");
        Until([&] { return net.inRoom(); });
        if (setup) setup(*c.engine);
        Frames(2);
        return c;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            for (NetClient& c : clients) {
                c.engine->MakeCurrent();
                c.engine->Step(kFrame);
            }
    }
    /// Steps until `done` or ten seconds of frames have passed; true when it came.
    bool Until(const std::function<bool()>& done) {
        for (int i = 0; i < 600; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    std::shared_ptr<net::LoopbackHub> hub = std::make_shared<net::LoopbackHub>();
    std::vector<NetClient> clients;  // reserved up front so references stay

    NetRoomGame& Reserve(std::size_t n) {
        clients.reserve(n);
        return *this;
    }

private:
    std::filesystem::path content_;
};

}  // namespace vm::test
