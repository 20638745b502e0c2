// Driver script lines: any text run as a script against the real game on a data folder of its
// own, wiped for each input. The harness leaves out waits past ten seconds of game time in all: a
// script may wait for days of game time, which costs time and finds nothing a short wait does not.
#include "app/driver/ScriptDriver.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLines = 64;
constexpr double kMaxFrames = 600;  // in all the waits of one input: ten seconds of game time

/// Drops what the driver prints.
struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};

/// The frames a `wait` or `frames` line runs; -1 for other lines, and for numbers the driver
/// refuses itself (NaN, words that are no number), which run nothing.
double FramesOf(const std::string& line) {
    const auto words = vm::SplitCommand(line);
    if (words.size() != 2 || (words[0] != "wait" && words[0] != "frames")) return -1;
    char* end = nullptr;
    const double v = std::strtod(words[1].c_str(), &end);
    if (std::isnan(v)) return -1;
    return words[0] == "wait" ? v * 60 : v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dataDir =
        fs::temp_directory_path() / ("velmora-fuzz-driver-" + std::to_string(::getpid()));
    static NullBuffer nothing;
    static std::ostream out(&nothing);

    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string script;
    std::string line;
    double frames = 0;
    for (int n = 0; n < kMaxLines && std::getline(in, line);) {
        if (const double f = FramesOf(line); f > 0) {
            if (frames + f > kMaxFrames) continue;
            frames += f;
        }
        script += line + "\n";
        ++n;
    }
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    {
        vm::GameOptions options;
        options.dataDir = dataDir;
        options.logFile = false;
        options.language = "en";
        vm::ScriptDriver driver(options, out);
        std::istringstream lines(script);
        // The script stops at its first failing line, so each line runs on its own here.
        std::string l;
        while (std::getline(lines, l)) driver.Execute(l);
    }
    fs::remove_all(dataDir, ec);
    return 0;
}
