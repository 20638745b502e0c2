// The refusal macros: one warning that says what was refused and where, then the caller returns
// (or skips the loop element); nothing is written or built while the condition does not hold.
#include "platform/core/Fail.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vm {
namespace {

// Checks the refusal macros through three small helpers, one for each form, and compares the exact
// log lines they leave. Each helper stores in failLine the line its macro stands on, and Message
// counts in built how many texts were really made. The tests read both globals after the call, so
// the helper has to run before At(failLine) is worked out. kHere has to match the path as the
// macros print it, which is relative to the source tree.
constexpr const char* kHere = "tests/platform/core/Fail_test.cpp";

/// The log and what its sink saw, level by level.
struct Seen {
    Log log;
    std::vector<std::pair<LogLevel, std::string>> lines;
    Seen() {
        // The sink keeps this object's address, so a Seen has to stay where it was constructed;
        // the tests hold it as a local.
        log.SetSink([this](LogLevel level, const std::string& line) { lines.emplace_back(level, line); });
    }
};

std::string At(int line) { return std::string(" (at ") + kHere + ":" + std::to_string(line) + ")"; }

int failLine = 0;
int built = 0;  // messages built so far

// Counts evaluations, which shows whether a macro touches its message argument while the condition
// does not hold.
std::string Message(std::string text) {
    ++built;
    return text;
}

int Half(Log& log, int n) {
    // The macro has to stay on the very next line: anything put between the two makes the expected
    // site wrong.
    failLine = __LINE__ + 1;
    // Comparing with 0 also catches negative odd numbers, since -3 % 2 is -1 in C++.
    VM_FAIL_IF(log, n % 2 != 0, -1, Message("odd number " + std::to_string(n) + ", -1 instead"));
    return n / 2;
}

void Store(Log& log, int n, std::vector<int>& into) {
    failLine = __LINE__ + 1;
    VM_FAIL_IF_VOID(log, n < 0, Message("negative number dropped"));
    into.push_back(n);
}

std::vector<int> Positives(Log& log, const std::vector<int>& all) {
    std::vector<int> kept;
    for (int n : all) {
        failLine = __LINE__ + 1;
        VM_CONTINUE_IF(log, n <= 0, Message(std::to_string(n) + " skipped"));
        kept.push_back(n);
    }
    return kept;
}

TEST(Fail, ARefusalReturnsTheGivenValueAfterOneWarningWithItsSite) {
    Seen seen;
    // The counter is shared by the whole process, so it starts again here.
    built = 0;
    EXPECT_EQ(Half(seen.log, 8), 4);
    EXPECT_TRUE(seen.lines.empty());
    EXPECT_EQ(built, 0) << "the message is built only when refusing";

    EXPECT_EQ(Half(seen.log, 7), -1);
    ASSERT_EQ(seen.lines.size(), 1u);
    EXPECT_EQ(seen.lines[0].first, LogLevel::Warning);
    EXPECT_EQ(seen.lines[0].second, "odd number 7, -1 instead" + At(failLine));
    EXPECT_TRUE(seen.log.Contains("odd number 7"));
}

TEST(Fail, TheVoidFormReturnsBeforeTheRestOfTheFunction) {
    Seen seen;
    std::vector<int> stored;
    Store(seen.log, 3, stored);
    Store(seen.log, -2, stored);
    Store(seen.log, 5, stored);
    EXPECT_EQ(stored, (std::vector<int>{3, 5}));
    ASSERT_EQ(seen.lines.size(), 1u);
    EXPECT_EQ(seen.lines[0].second, "negative number dropped" + At(failLine));
}

TEST(Fail, TheLoopFormSkipsOnlyTheRefusedElements) {
    Seen seen;
    EXPECT_EQ(Positives(seen.log, {4, -1, 0, 9}), (std::vector<int>{4, 9}));
    ASSERT_EQ(seen.lines.size(), 2u);
    EXPECT_EQ(seen.lines[0].second, "-1 skipped" + At(failLine));
    EXPECT_EQ(seen.lines[1].second, "0 skipped" + At(failLine));
}

TEST(Fail, TheConditionIsEvaluatedOnce) {
    Seen seen;
    int checks = 0;
    auto check = [&](Log& log) {
        // The condition has a side effect on purpose: a macro that evaluated it twice would still
        // refuse, but leave checks at 2.
        VM_FAIL_IF(log, ++checks > 0, false, "refused");
        return true;
    };
    EXPECT_FALSE(check(seen.log));
    EXPECT_EQ(checks, 1);
}

TEST(Fail, AFileOutsideTheSourceTreeKeepsItsWholeName) {
    EXPECT_EQ(RefusalSite("/elsewhere/Thing.cpp", 12), " (at /elsewhere/Thing.cpp:12)");
}

}  // namespace
}  // namespace vm
