// The log: long lines are cut (on a character boundary, with a note) before the sink and the ring
// see them, and the ring keeps the latest lines within its line and byte bounds.
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm {
namespace {

TEST(Log, LongLinesAreCutOnACharacterBoundaryWithANote) {
    struct Case {
        const char* what;
        std::string line;
        std::size_t keptBytes;  // of the line's own text; the whole line when it is not cut
    };
    const std::string note = " [1048576 bytes, cut]";
    const std::size_t room = Log::kMaxLineBytes - note.size();
    const std::string chinese = "播";  // three bytes
    std::string wide;
    while (wide.size() < 1048576) wide += chinese;
    wide.resize(1048576 - 1);
    wide += "x";
    const Case cases[] = {
        {"short", "callFail no video", 17},
        {"exactly the most", std::string(Log::kMaxLineBytes, 'a'), Log::kMaxLineBytes},
        {"a native answer of 1 MiB", std::string(1048576, 'a'), room},
        {"three-byte characters", wide, room - room % 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log log;
        std::vector<std::string> sunk;
        log.SetSink([&](LogLevel, const std::string& line) { sunk.push_back(line); });
        log.Debug(c.line);
        ASSERT_EQ(sunk.size(), 1u);
        EXPECT_EQ(log.Lines().back(), sunk.back()) << "the sink and the ring see the same line";
        const std::string& kept = log.Lines().back();
        EXPECT_LE(kept.size(), Log::kMaxLineBytes);
        EXPECT_LE(kept.capacity(), 2 * Log::kMaxLineBytes)
            << "the cut line holds on to the long one's buffer";
        EXPECT_EQ(kept.substr(0, c.keptBytes), c.line.substr(0, c.keptBytes));
        if (c.keptBytes == c.line.size()) {
            EXPECT_EQ(kept, c.line);
        } else {
            EXPECT_EQ(kept.substr(c.keptBytes), note);
        }
    }
}

TEST(Log, TheRingKeepsTheLatestLinesWithinItsBounds) {
    struct Case {
        const char* what;
        std::size_t lines;
        std::size_t bytes;
        std::size_t kept;
    };
    // 100 lines of 1000 bytes.
    const Case cases[] = {
        {"room for all", 200, 1 << 20, 100},
        {"by the line count", 30, 1 << 20, 30},
        {"by the bytes", 200, 25000, 25},
        {"a line larger than the byte bound stays alone", 200, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log log(c.lines, c.bytes);
        for (int i = 0; i < 100; ++i) {
            std::string line = "line " + std::to_string(i) + " ";
            line.resize(1000, '.');
            log.Warning(std::move(line));
        }
        EXPECT_EQ(log.Written(), 100u);
        ASSERT_EQ(log.Lines().size(), c.kept);
        EXPECT_EQ(log.Bytes(), c.kept * 1000);
        EXPECT_TRUE(log.Lines().back().starts_with("line 99 "));
        EXPECT_EQ(log.Contains("line 0 "), c.kept == 100);
        // Since counts from the start, whatever fell away.
        EXPECT_EQ(log.Since(98).size(), std::min<std::size_t>(2, c.kept));
        EXPECT_EQ(log.Since(0).size(), c.kept);
    }
}

}  // namespace
}  // namespace vm
