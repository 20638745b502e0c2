// The room client's codecs on a typical stream update (a pose and a state number) and a call:
// what each of the 10-a-second updates of every networked object costs to write and to read.
#include "platform/net/ColyseusWire.h"
#include "platform/net/RoomCodec.h"
#include "platform/net/ValueCodec.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vm::net;

const NetValues kPose{glm::vec3(1.5f, 0.25f, -3.0f), glm::quat(0.92f, 0.0f, 0.38f, 0.0f), std::int32_t{3}};

void BM_EncodeStreamFrame(benchmark::State& state) {
    for (auto _ : state) {
        std::string frame = colyseus::MakeBytes("s", room::StreamPayload(1001, kPose));
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_EncodeStreamFrame);

void BM_DecodeStreamFrame(benchmark::State& state) {
    // As the server relays it: the sender's actor number, then the owner's payload verbatim.
    const std::string frame =
        colyseus::MakeBytes("s", std::string(1, '\x02') + room::StreamPayload(1001, kPose));
    for (auto _ : state) {
        auto parsed = colyseus::ParseFrame(frame);
        auto message = room::DecodeServerMessage(std::get<colyseus::DataFrame>(*parsed));
        benchmark::DoNotOptimize(message);
    }
}
BENCHMARK(BM_DecodeStreamFrame);

void BM_DecodeCallWithTable(benchmark::State& state) {
    const NetValues args{std::string("hit"),
                         NetTable{{"damage", 12}, {"at", glm::vec3(1, 2, 3)}, {"crit", true}}};
    const std::string frame = colyseus::MakeBytes(
        "r", std::string(1, '\x02') + room::RpcPayload(1001, "Damage", RpcTarget::All, args));
    for (auto _ : state) {
        auto parsed = colyseus::ParseFrame(frame);
        auto message = room::DecodeServerMessage(std::get<colyseus::DataFrame>(*parsed));
        benchmark::DoNotOptimize(message);
    }
}
BENCHMARK(BM_DecodeCallWithTable);

}  // namespace
