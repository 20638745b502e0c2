/*
 * Starts with a loopback room service and polls whichever service is held at the end of each
 * frame.
 */
#include "platform/net/NetService.h"

#include "platform/core/Engine.h"
#include "platform/net/LoopbackRoomService.h"

namespace vm {

NetService::NetService(Engine& engine)
    : service_(std::make_unique<net::LoopbackRoomService>(net::LoopbackHub::Process(), engine.log())) {
    // Captures `this` rather than the service, so one set later is polled too.
    engine.AddSystem(FramePhase::EndOfFrame, SystemOrder::kNet, "net", [this](Engine&) { service_->Poll(); });
}

NetService::~NetService() = default;

NetService& NetService::Of(Engine& engine) { return engine.Service<NetService>(); }

void NetService::SetService(std::unique_ptr<net::RoomService> service) {
    // Null is ignored, keeping service_ usable.
    if (service) service_ = std::move(service);
}

}  // namespace vm
