// The local wall clock: the text form of local times, and a manual clock that moves with frames.
#include "platform/core/Clock.h"

#include "platform/core/Engine.h"
#include "tests/platform/core/ScopedZone.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using namespace std::chrono_literals;

TEST(Clock, FormatAndParseOfLocalTimesRoundTripExactly) {
    // No zone is set here, so these round trips run in whatever zone the machine has. The last
    // text, read as UTC, is one second past what a signed 32-bit count of seconds since 1970 can
    // hold.
    for (const char* text : {"2026-12-22 10:00:00", "2024-02-29 23:59:59", "1999-01-01 00:00:00",
                             "2026-06-15 12:30:45", "2038-01-19 03:14:08"}) {
        SCOPED_TRACE(text);
        const auto parsed = Clock::ParseLocal(text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(Clock::FormatLocal(*parsed), text);
    }
    // Either separator is read, but only the space is written, so this form does not come back as
    // it went in.
    const auto withT = Clock::ParseLocal("2026-12-22T10:00:00");
    ASSERT_TRUE(withT);
    EXPECT_EQ(Clock::FormatLocal(*withT), "2026-12-22 10:00:00");

    // These hours are UTC, so the local text in between may show others; what has to survive is
    // the instant.
    const Clock::TimePoint noon = std::chrono::sys_days(std::chrono::year(2026) / 6 / 15) + 12h + 34min + 56s;
    EXPECT_EQ(Clock::ParseLocal(Clock::FormatLocal(noon)), noon);
    EXPECT_EQ(*Clock::ParseLocal("2026-12-22 10:00:00") + 90s, *Clock::ParseLocal("2026-12-22 10:01:30"));
}

TEST(Clock, ParseLocalRejectsMalformedText) {
    // Near misses, by kind: wrong length or separator, a sign or space where a digit belongs
    // (which lenient number readers accept), fields out of range, days their month lacks, and
    // malformed offsets. An offset of +18:01 is one minute past the largest one the next test
    // accepts. A valid offset does not excuse a bad date or time before it.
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
             "2026-12-22 10:00:00 +1:00",
             "2026-12-22 10:00:00 +0100",
             "2026-12-22 10:00:00 01:00",
             "2026-12-22 10:00:00  +01:00",
             "2026-12-22 10:00:00 +01:00 ",
             "2026-12-22 10:00:00 +01:60",
             "2026-12-22 10:00:00 +18:01",
             "2026-12-22 10:00:00 -+1:00",
             "2026-12-22 10:00:00 +01-00",
             "2026-02-30 10:00:00 +01:00",
             "2026-12-22 24:00:00 +01:00",
             "9999-12-31 23:59:59 +00:00",
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Clock::ParseLocal(text), std::nullopt);
    }
}

TEST(Clock, AnOffsetNamesExactlyOneInstantWhateverTheZone) {
    using std::chrono::sys_days;
    using std::chrono::year;
    // A POSIX zone string counts west as positive, so JST-9 is nine hours ahead of UTC. Were the
    // offset ignored, the first case would give 01:00 UTC instead of 09:00.
    const test::ScopedZone zone("JST-9");  // the local zone plays no part once an offset is given
    struct Case {
        const char* text;
        Clock::TimePoint utc;
    };
    const sys_days dec22 = year(2026) / 12 / 22;
    // UTC is the written time minus the offset: 10:00 at -05:30 is 15:30. The subtraction may
    // cross a date: 10:00 at +18:00 is 16:00 the day before, and 00:30 at +01:00 on New Year's Day
    // falls in the old year.
    const Case cases[] = {
        {"2026-12-22 10:00:00 +01:00", dec22 + 9h},
        {"2026-12-22T10:00:00+01:00", dec22 + 9h},
        {"2026-12-22 10:00:00 +00:00", dec22 + 10h},
        {"2026-12-22 10:00:00 -05:30", dec22 + 15h + 30min},
        {"2026-12-22 10:00:00 +18:00", sys_days(year(2026) / 12 / 21) + 16h},
        {"2026-01-01 00:30:00 +01:00", sys_days(year(2025) / 12 / 31) + 23h + 30min},
        {"2024-02-29 23:59:59 -00:00", sys_days(year(2024) / 2 / 29) + 23h + 59min + 59s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Clock::ParseLocal(c.text), c.utc);
    }
}

TEST(Clock, LocalTimeWithItsOffsetSurvivesTheHourThatHappensTwice) {
    const test::ScopedZone zone(test::kBerlinRule);
    // 2026-10-25: 02:30 comes once in summer time and again an hour later in winter time.
    const Clock::TimePoint summer = std::chrono::sys_days(std::chrono::year(2026) / 10 / 25) + 30min;
    const Clock::TimePoint winter = summer + 1h;
    // 00:30 UTC plus two hours and 01:30 UTC plus one hour both read 02:30, so this form cannot be
    // parsed back to a definite instant; the offset is what separates them.
    EXPECT_EQ(Clock::FormatLocal(summer), "2026-10-25 02:30:00");
    EXPECT_EQ(Clock::FormatLocal(winter), "2026-10-25 02:30:00");
    EXPECT_EQ(Clock::FormatLocalWithOffset(summer), "2026-10-25 02:30:00 +02:00");
    EXPECT_EQ(Clock::FormatLocalWithOffset(winter), "2026-10-25 02:30:00 +01:00");
    EXPECT_EQ(Clock::ParseLocal(Clock::FormatLocalWithOffset(summer)), summer);
    EXPECT_EQ(Clock::ParseLocal(Clock::FormatLocalWithOffset(winter)), winter);

    // Text without an offset still reads as local time, as it always did.
    EXPECT_EQ(Clock::ParseLocal("2026-12-22 10:00:00"),
              std::chrono::sys_days(std::chrono::year(2026) / 12 / 22) + 9h);
    // The offset follows the date being read: 10:00 is 08:00 UTC in July but 09:00 UTC in
    // December.
    EXPECT_EQ(Clock::ParseLocal("2026-07-01 10:00:00"),
              std::chrono::sys_days(std::chrono::year(2026) / 7 / 1) + 8h);
}

TEST(Clock, LocalTimeWithItsOffsetRoundTripsInZonesOfEveryShape) {
    const Clock::TimePoint start = std::chrono::sys_days(std::chrono::year(2026) / 1 / 1);
    for (const char* tz : {"UTC0", test::kBerlinRule, "IST-5:30", "NST3:30NDT,M3.2.0,M11.1.0", "<-10>10"}) {
        SCOPED_TRACE(tz);
        const test::ScopedZone zone(tz);
        // The step is slightly over an hour, so samples drift through the minutes and seconds, and
        // at least one lands in the two hours whose local times repeat. 366 days cover both clock
        // changes and run on into the next year.
        for (Clock::TimePoint t = start; t < start + std::chrono::days(366); t += 61min + 7s) {
            const std::string text = Clock::FormatLocalWithOffset(t);
            ASSERT_EQ(Clock::ParseLocal(text), t) << text;
        }
    }
}

TEST(Clock, ManualClockMovesWithTheRealTimeOfFramesOnly) {
    Engine engine;
    const Clock::TimePoint start = *Clock::ParseLocal("2026-12-22 10:00:00");
    engine.clock().Set(start);

    engine.time().timeScale = 0;  // game time stops; the wall clock does not
    // Eight frames of 0.25 s make 2 s, and 0.25 is exact in binary, so the equality below needs no
    // tolerance.
    engine.RunFrames(8, 0.25f);
    EXPECT_EQ(engine.clock().Now(), start + 2s);
    // Advance adds to the time the frames have already moved, which is why the two seconds are
    // still in the text.
    engine.clock().Advance(std::chrono::hours(48));
    EXPECT_EQ(Clock::FormatLocal(engine.clock().Now()), "2026-12-24 10:00:02");
}

}  // namespace
}  // namespace vm
