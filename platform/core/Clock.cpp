#include "platform/core/Clock.h"

#include <cstdio>
#include <ctime>

namespace vm {

Clock::Clock(bool manual) : manual_(manual) {
    const auto now = std::chrono::system_clock::now();
    manualNow_ = std::chrono::time_point_cast<std::chrono::seconds>(now);
}

Clock::TimePoint Clock::Now() const {
    return manual_ ? manualNow_ : std::chrono::system_clock::now() + offset_;
}

void Clock::Set(TimePoint t) {
    if (manual_)
        manualNow_ = t;
    else
        offset_ = t - std::chrono::system_clock::now();
}

void Clock::Advance(Duration d) {
    if (manual_)
        manualNow_ += d;
    else
        offset_ += d;
}

void Clock::Tick(double realSeconds) {
    if (manual_ && realSeconds > 0)
        manualNow_ += std::chrono::duration_cast<Duration>(std::chrono::duration<double>(realSeconds));
}

std::string Clock::FormatLocal(TimePoint t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::optional<Clock::TimePoint> Clock::ParseLocal(std::string_view text) {
    if (text.size() != 19) return std::nullopt;
    // sscanf's %d also takes a sign or spaces: every number must be plain digits.
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const std::string s(text);
    std::tm tm{};
    char sep = 0;
    char tail = 0;
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &sep,
                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &tail) != 7)
        return std::nullopt;
    if ((sep != ' ' && sep != 'T') || s[4] != '-' || s[7] != '-' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    const std::tm asked = tm;
    if (tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
        tm.tm_min > 59 || tm.tm_sec > 60)
        return std::nullopt;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    const std::time_t secs = std::mktime(&tm);
    if (secs == static_cast<std::time_t>(-1)) return std::nullopt;
    if (tm.tm_mday != asked.tm_mday) return std::nullopt;  // 31 February and the like
    // The time point counts nanoseconds, which covers only about the years 1678 to 2261.
    constexpr auto kLimit = std::chrono::duration_cast<std::chrono::seconds>(Duration::max()).count();
    if (secs > kLimit || secs < -kLimit) return std::nullopt;
    return std::chrono::system_clock::from_time_t(secs);
}

}  // namespace vm
