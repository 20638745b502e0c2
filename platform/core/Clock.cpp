/*
 * Supplies the current time and converts between time points and date text. A manual clock keeps
 * its own stored time, which Set, Advance and Tick move; otherwise Now adds a stored offset to the
 * system clock, and Set and Advance change that offset. Text without a UTC offset is read through
 * the process's time zone, text with one by plain arithmetic.
 */
#include "platform/core/Clock.h"

#include <cstdio>
#include <ctime>
#include <initializer_list>

namespace vm {

Clock::Clock(bool manual) : manual_(manual) {
    const auto now = std::chrono::system_clock::now();
    // The cast drops the fraction, so a manual clock starts on a whole second: 10:00:00.7 becomes
    // 10:00:00.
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
    // Zero and negative frame times are ignored, so a tick cannot turn the clock back; Advance has
    // no such check.
    if (manual_ && realSeconds > 0)
        manualNow_ += std::chrono::duration_cast<Duration>(std::chrono::duration<double>(realSeconds));
}

std::chrono::year_month_day Clock::LocalDate(TimePoint t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&secs, &tm);
    // tm counts years from 1900 and months from 0: 126 and 11 mean December 2026.
    return std::chrono::year{tm.tm_year + 1900} / std::chrono::month{static_cast<unsigned>(tm.tm_mon + 1)} /
           std::chrono::day{static_cast<unsigned>(tm.tm_mday)};
}

std::string Clock::FormatLocal(TimePoint t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::string Clock::FormatLocalWithOffset(TimePoint t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&secs, &tm);
    char buf[48];
    std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    const long offset = tm.tm_gmtoff;
    if (offset % 60 == 0 && n > 0) {
        // The sign is taken off before dividing and printed on its own: -19800 seconds gives 330
        // minutes, written "-05:30".
        const long minutes = (offset < 0 ? -offset : offset) / 60;
        std::snprintf(buf + n, sizeof buf - n, " %c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60,
                      minutes % 60);
    }
    return buf;
}

namespace {

// The positions are not checked against the length of `text`, so callers test its size first.
bool Digits(std::string_view text, std::initializer_list<std::size_t> at) {
    // sscanf's %d also takes a sign or spaces: every number must be plain digits.
    for (const std::size_t i : at)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Relies on Digits having accepted the same positions; "07" gives 7.
int Number(std::string_view text, std::size_t at, std::size_t digits) {
    int n = 0;
    for (std::size_t i = at; i < at + digits; ++i) n = n * 10 + (text[i] - '0');
    return n;
}

/// "+01:00" or "-05:30" as seconds east of UTC; nullopt when malformed or past 18 hours.
std::optional<long> ParseOffset(std::string_view text) {
    // The size test comes first so that the indexing after it stays inside the text.
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':' ||
        !Digits(text, {1, 2, 4, 5}))
        return std::nullopt;
    const int hours = Number(text, 1, 2);
    const int minutes = Number(text, 4, 2);
    // "+18:00" is 1080 minutes and passes; "+18:01" does not.
    if (minutes > 59 || hours * 60 + minutes > 18 * 60) return std::nullopt;
    const long seconds = (hours * 60L + minutes) * 60L;
    return text[0] == '-' ? -seconds : seconds;
}

}  // namespace

std::optional<Clock::TimePoint> Clock::ParseLocal(std::string_view text) {
    if (text.size() < 19) return std::nullopt;
    std::optional<long> offset;
    if (text.size() > 19) {
        std::string_view tail = text.substr(19);
        // Just one space is skipped. A lone trailing space leaves an empty tail, which ParseOffset
        // refuses.
        if (tail.front() == ' ') tail.remove_prefix(1);
        offset = ParseOffset(tail);
        if (!offset) return std::nullopt;
        text = text.substr(0, 19);
    }
    if (!Digits(text, {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})) return std::nullopt;
    if ((text[10] != ' ' && text[10] != 'T') || text[4] != '-' || text[7] != '-' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    const int year = Number(text, 0, 4);
    const int month = Number(text, 5, 2);
    const int day = Number(text, 8, 2);
    const int hour = Number(text, 11, 2);
    const int minute = Number(text, 14, 2);
    const int second = Number(text, 17, 2);
    // Second 60 is let through and carries into the next minute: 10:00:60 reads as 10:01:00.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;

    long long secs = 0;
    if (offset) {
        // The offset fixes the instant: no time zone rules are consulted.
        const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                               std::chrono::day(day)};
        if (!date.ok()) return std::nullopt;  // 31 February and the like
        // Subtracting the offset turns local time into UTC: 02:30 at +01:00 is 01:30 UTC.
        secs = std::chrono::sys_days(date).time_since_epoch().count() * 86400LL + hour * 3600LL +
               minute * 60LL + second - *offset;
    } else {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        // A negative value lets mktime work out whether summer time applies on that date; 0 would
        // claim standard time.
        tm.tm_isdst = -1;
        const std::time_t local = std::mktime(&tm);
        if (local == static_cast<std::time_t>(-1)) return std::nullopt;
        // mktime rolls such a date on into March and rewrites `tm`, so the changed day gives it
        // away.
        if (tm.tm_mday != day) return std::nullopt;  // 31 February and the like
        secs = local;
    }
    // The time point counts nanoseconds, which covers only about the years 1678 to 2261.
    constexpr auto kLimit = std::chrono::duration_cast<std::chrono::seconds>(Duration::max()).count();
    // Compared in whole seconds, because the conversion below would already overflow for a value
    // outside the range.
    if (secs > kLimit || secs < -kLimit) return std::nullopt;
    return TimePoint(std::chrono::duration_cast<Duration>(std::chrono::seconds(secs)));
}

}  // namespace vm
