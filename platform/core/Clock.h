// The local wall clock (brawn regeneration, the sign-in calendar). Tests and the driver set and
// advance it; a manual clock moves only with the frames the engine runs.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vm {

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Duration = std::chrono::system_clock::duration;

    /// `manual`: starts at the system time and then moves only by Advance and frame ticks.
    explicit Clock(bool manual = false);

    TimePoint Now() const;
    void Set(TimePoint t);
    void Advance(Duration d);
    /// Called by the engine with each frame's real duration; moves a manual clock.
    void Tick(double realSeconds);
    bool manual() const { return manual_; }

    /// The calendar date of `t` in local time.
    static std::chrono::year_month_day LocalDate(TimePoint t);
    /// "2026-12-22 10:00:00" in local time.
    static std::string FormatLocal(TimePoint t);
    /// "2026-10-25 02:30:00 +01:00": local time and its offset from UTC. Unlike the bare local
    /// time it names one instant even in the hour repeated when the clocks go back, or after the
    /// zone changed. (Offsets of whole minutes only; a historic zone with seconds in its offset
    /// gives the bare form.)
    static std::string FormatLocalWithOffset(TimePoint t);
    /// Reads "2026-12-22 10:00:00" or "2026-12-22T10:00:00" as local time, or either followed by
    /// an offset from UTC ("+01:00", "-05:30", after a space or not) as exactly that instant;
    /// nullopt when malformed.
    static std::optional<TimePoint> ParseLocal(std::string_view text);

private:
    bool manual_;
    TimePoint manualNow_{};
    Duration offset_{};  // system clock mode: set/advance shift the system time
};

}  // namespace vm
