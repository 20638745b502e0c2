// The persistent key-value store on a real file: what making a change durable costs.
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A folder of its own for one benchmark run, removed after it.
class BenchDir {
public:
    BenchDir() {
        std::random_device random;
        path_ = fs::temp_directory_path() /
                ("velmora-store-bench-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        fs::create_directories(path_);
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A store already holding `keys` saved values, like a player's prefs after some play.
std::unique_ptr<vm::KeyValueStore> FilledStore(const BenchDir& dir, vm::Log& log, int keys) {
    auto store = vm::KeyValueStore::OpenFile(dir.path() / "prefs.db", log);
    for (int i = 0; i < keys; ++i) store->SetString("key " + std::to_string(i), "value " + std::to_string(i));
    store->Save();
    return store;
}

// One Set and one Save per change: each change made durable on its own (WAL, synchronous=NORMAL).
// Arg: values already in the store.
void BM_StoreSetAndSavePerChange(benchmark::State& state) {
    BenchDir dir;
    vm::Log log;
    auto store = FilledStore(dir, log, static_cast<int>(state.range(0)));
    int coins = 0;
    for (auto _ : state) {
        store->SetInt("coins", ++coins);
        if (!store->Save()) {
            state.SkipWithError("Save failed");
            break;
        }
    }
    state.counters["writes"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StoreSetAndSavePerChange)->Arg(10)->Arg(10000)->UseRealTime();

// 100 changed keys per Save: one transaction carries them all. "writes" counts changes.
void BM_StoreHundredSetsPerSave(benchmark::State& state) {
    constexpr int kBatch = 100;
    BenchDir dir;
    vm::Log log;
    auto store = FilledStore(dir, log, 1000);
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < kBatch; ++i) store->SetInt("stat " + std::to_string(i), round);
        if (!store->Save()) {
            state.SkipWithError("Save failed");
            break;
        }
    }
    state.counters["writes"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StoreHundredSetsPerSave)->UseRealTime();

}  // namespace
