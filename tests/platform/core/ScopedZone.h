// Test helper: the process's local time zone set to a given TZ value for one test, restored after.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace vm::test {

/// Central European time, spelled out as a POSIX rule so it needs no zone database: clocks go
/// back from 03:00 CEST to 02:00 CET on the last Sunday of October (2026-10-25).
inline constexpr const char* kBerlinRule = "CET-1CEST,M3.5.0,M10.5.0/3";

class ScopedZone {
public:
    explicit ScopedZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedZone() {
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    std::optional<std::string> previous_;
};

}  // namespace vm::test
