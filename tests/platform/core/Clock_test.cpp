// The local wall clock: the text form of local times, and a manual clock that moves with frames.
#include "platform/core/Clock.h"

#include "platform/core/Engine.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using namespace std::chrono_literals;

TEST(Clock, FormatAndParseOfLocalTimesRoundTripExactly) {
    for (const char* text : {"2026-12-22 10:00:00", "2024-02-29 23:59:59", "1999-01-01 00:00:00",
                             "2026-06-15 12:30:45", "2038-01-19 03:14:08"}) {
        SCOPED_TRACE(text);
        const auto parsed = Clock::ParseLocal(text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(Clock::FormatLocal(*parsed), text);
    }
    const auto withT = Clock::ParseLocal("2026-12-22T10:00:00");
    ASSERT_TRUE(withT);
    EXPECT_EQ(Clock::FormatLocal(*withT), "2026-12-22 10:00:00");

    const Clock::TimePoint noon = std::chrono::sys_days(std::chrono::year(2026) / 6 / 15) + 12h + 34min + 56s;
    EXPECT_EQ(Clock::ParseLocal(Clock::FormatLocal(noon)), noon);
    EXPECT_EQ(*Clock::ParseLocal("2026-12-22 10:00:00") + 90s, *Clock::ParseLocal("2026-12-22 10:01:30"));
}

TEST(Clock, ParseLocalRejectsMalformedText) {
    for (const char* text : {
             "",
             "2026-12-22",
             "2026-12-22 10:00",
             "2026-12-22 10:00:00Z",
             " 2026-12-22 10:00:0",
             "2026/12/22 10:00:00",
             "2026-12-22_10:00:00",
             "2026-12-22 10-00-00",
             "abcd-ef-gh ij:kl:mn",
             "2026-12-22 10:0a:00",
             "2026-+1-22 10:00:00",
             "2026- 1-22 10:00:00",
             "2026-12-22 +1:00:00",
             "-026-12-22 10:00:00",
             "2026-13-01 10:00:00",
             "2026-00-10 10:00:00",
             "2026-12-00 10:00:00",
             "2026-12-32 10:00:00",
             "2026-02-30 10:00:00",
             "2025-02-29 10:00:00",
             "2026-04-31 10:00:00",
             "2026-12-22 24:00:00",
             "2026-12-22 10:60:00",
             "2026-12-22 10:00:61",
             "1600-01-01 00:00:00",  // well formed, but before what a time point can hold
             "9999-12-31 23:59:59",
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Clock::ParseLocal(text), std::nullopt);
    }
}

TEST(Clock, ManualClockMovesWithTheRealTimeOfFramesOnly) {
    Engine engine;
    const Clock::TimePoint start = *Clock::ParseLocal("2026-12-22 10:00:00");
    engine.clock().Set(start);

    engine.time().timeScale = 0;  // game time stops; the wall clock does not
    engine.RunFrames(8, 0.25f);
    EXPECT_EQ(engine.clock().Now(), start + 2s);
    engine.clock().Advance(std::chrono::hours(48));
    EXPECT_EQ(Clock::FormatLocal(engine.clock().Now()), "2026-12-24 10:00:02");
}

}  // namespace
}  // namespace vm
