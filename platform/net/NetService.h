// The engine's hold on the room service: one per engine (`NetService::Of(engine)`), polled once a
// frame at the end of the frame, so events, calls and stream updates arrive between frames.
#pragma once

#include "platform/net/RoomService.h"

#include <memory>

namespace vm {

class Engine;

class NetService {
public:
    /// Starts with a loopback service on the process's hub (offline play).
    explicit NetService(Engine& engine);
    ~NetService();
    NetService(const NetService&) = delete;
    NetService& operator=(const NetService&) = delete;

    static NetService& Of(Engine& engine);

    net::RoomService& service() { return *service_; }
    /// Replaces the service (a client of a room server, or a loopback one on another hub).
    void SetService(std::unique_ptr<net::RoomService> service);

private:
    std::unique_ptr<net::RoomService> service_;
};

}  // namespace vm
