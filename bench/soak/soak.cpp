// Soak: menu -> level -> menu, over and over in one process, every level in turn, with the memory
// read after each cycle: resident, and the heap the program holds allocated. Prints the figures;
// fails when the heap grew by more than the bound between the end of the warm-up and the last
// cycle (a leak, or a cache that never stops growing). The heap is the measure: under a sanitizer
// the resident size also follows its allocator's bookkeeping. The log keeps its latest lines in a
// bounded ring that fills over a few hundred cycles; its share is printed beside.
//
//   velmora_soak [--cycles N] [--warmup N] [--max-growth-kb K]
#include "app/driver/GameSetup.h"
#include "bridge/ClientIdeMessage.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "shell/language/LanguageManager.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Under a sanitizer the C library's counters stay empty: its allocator counts for itself.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

/// Bytes the program holds allocated now: what grows when something is kept that should not be.
long HeapKb() {
    if (__sanitizer_get_current_allocated_bytes)
        return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    int cycles = 200;
    int warmup = 30;
    long maxGrowthKb = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (option == "--cycles")
            cycles = static_cast<int>(value);
        else if (option == "--warmup")
            warmup = static_cast<int>(value);
        else if (option == "--max-growth-kb")
            maxGrowthKb = value;
        else {
            std::fprintf(stderr, "usage: velmora_soak [--cycles N] [--warmup N] [--max-growth-kb K]\n");
            return 2;
        }
    }
    if (warmup >= cycles) warmup = cycles / 2;

    vm::RegisterGameTypes();
    auto engine = std::make_unique<vm::Engine>(vm::EngineDef{.contentDir = vm::ResolveContentDir({})});
    // What the first scenes leave behind for the menu and the levels.
    engine->CreateObject("LanguageManager").AddComponent<vm::LanguageManager>();
    engine->CreateObject("ClientIdeMessage").AddComponent<vm::ClientIdeMessage>();
    engine->store().SetInt("single", 1);

    std::vector<std::string> levels;
    for (const std::string& scene : engine->content().buildScenes())
        if (scene.starts_with("Level")) levels.push_back(scene);
    if (levels.empty()) {
        std::fprintf(stderr, "soak: no levels in the build list\n");
        return 2;
    }

    long afterWarmup = 0;
    long peak = 0;
    long heapAfterWarmup = 0;
    long heapPeak = 0;
    std::size_t ringAfterWarmup = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        const std::string& level = levels[static_cast<std::size_t>(cycle - 1) % levels.size()];
        engine->LoadScene("MainMenu");
        engine->RunFrames(30, kFrame);
        engine->LoadScene(level);
        engine->RunFrames(60, kFrame);
        if (engine->activeScene().name != level) {
            std::fprintf(stderr, "soak: cycle %d: %s did not load\n", cycle, level.c_str());
            return 1;
        }
        engine->LoadScene("MainMenu");
        engine->RunFrames(30, kFrame);
        const long rss = ResidentKb();
        const long heap = HeapKb();
        if (cycle == warmup) {
            afterWarmup = rss;
            heapAfterWarmup = heap;
            ringAfterWarmup = engine->log().Bytes();
        }
        if (cycle > warmup) {
            peak = std::max(peak, rss);
            heapPeak = std::max(heapPeak, heap);
        }
        if (cycle % 20 == 0 || cycle == warmup)
            std::printf("soak: cycle %3d  resident %ld KB  heap %ld KB  (log ring: %zu lines, %zu KB)\n",
                        cycle, rss, heap, engine->log().Lines().size(), engine->log().Bytes() / 1024);
    }
    const long growth = heapPeak - heapAfterWarmup;
    std::printf("soak: %d cycles over %zu levels, warm-up %d cycles\n", cycles, levels.size(), warmup);
    std::printf("soak: resident after warm-up %ld KB, peak %ld KB, growth %ld KB\n", afterWarmup, peak,
                peak - afterWarmup);
    std::printf(
        "soak: heap after warm-up %ld KB, peak %ld KB, growth %ld KB (the log ring's text: %zu KB of it)\n",
        heapAfterWarmup, heapPeak, growth, (engine->log().Bytes() - ringAfterWarmup) / 1024);
    if (maxGrowthKb >= 0 && growth > maxGrowthKb) {
        std::printf("soak: FAIL: the heap grew %ld KB after warm-up, more than %ld KB\n", growth,
                    maxGrowthKb);
        return 1;
    }
    return 0;
}
