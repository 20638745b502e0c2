#include "platform/net/NetService.h"

#include "platform/core/Engine.h"
#include "platform/net/LoopbackRoomService.h"

namespace vm {

namespace {
// After the GUI pass closes and before audio: what a handler starts is heard this frame.
constexpr int kNetPollOrder = 150;
}  // namespace

NetService::NetService(Engine& engine)
    : service_(std::make_unique<net::LoopbackRoomService>(net::LoopbackHub::Process(), engine.log())) {
    engine.AddSystem(FramePhase::EndOfFrame, kNetPollOrder, "net", [this](Engine&) { service_->Poll(); });
}

NetService::~NetService() = default;

NetService& NetService::Of(Engine& engine) { return engine.Service<NetService>(); }

void NetService::SetService(std::unique_ptr<net::RoomService> service) {
    if (service) service_ = std::move(service);
}

}  // namespace vm
