// Arguments of named operations: a value of the parameter's type passes, a text is read whole
// or refused with a log line that names the receiver, and a refused argument reads as 0.
#include "platform/core/Fields.h"

#include "tests/platform/core/Recorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vm {
namespace {

/// Converts to A and shows the result as text, so one table covers every parameter type.
template <class A>
std::string As(const Value& v, Log& log) {
    // "Probe.Set" is the receiver the log lines have to name. fmt prints a std::uint8_t as a
    // number and a bool as true or false, so the expected results can be plain text for every
    // type.
    return fmt::format("{}", ArgFromValue<A>(v, log, "Probe.Set"));
}

// Runs each row through its own conversion with a fresh log, then checks the result and either one
// log line or none at all.
TEST(ArgFromValue, ReadsWholeNumbersAndRefusesTheRestWithALogLine) {
    struct Case {
        const char* name;
        Value in;
        // Every instance of As has the same signature, so a plain function pointer lets one table
        // mix target types.
        std::string (*convert)(const Value&, Log&);
        const char* expected;
        const char* logged;  // part of the one log line; nullptr: nothing logged
    };
    // Refusals come in two kinds: text that does not read as the type, and a number outside its
    // range. The limits are tested from both sides: 2147483647 passes, -2147483649 is one too low.
    // 300 for a byte gives 0 instead of wrapping to 44. 1e20 has to be caught before the cast,
    // because converting an out-of-range float to int is undefined in C++. "-1" for an unsigned
    // counts as not a whole number, while "nan" and "-inf" count as out of range. A missing or
    // empty argument gives 0 without a log line.
    const Case cases[] = {
        {"int text", Value("42"), &As<int>, "42", nullptr},
        {"negative int text", Value("-17"), &As<int>, "-17", nullptr},
        {"int text in spaces", Value(" 7\n"), &As<int>, "7", nullptr},
        {"int from int", Value(5), &As<int>, "5", nullptr},
        {"int from float truncates", Value(2.9f), &As<int>, "2", nullptr},
        {"no argument", Value{}, &As<int>, "0", nullptr},
        {"empty text", Value(""), &As<int>, "0", nullptr},
        {"letters", Value("abc"), &As<int>, "0",
         "Probe.Set: argument 'abc' is not a whole number, 0 used instead"},
        {"trailing garbage", Value("12abc"), &As<int>, "0", "argument '12abc' is not a whole number"},
        {"fraction as int", Value("2.5"), &As<int>, "0", "argument '2.5' is not a whole number"},
        {"spaces inside", Value("1 2"), &As<int>, "0", "argument '1 2' is not a whole number"},
        {"switch as int", Value(true), &As<int>, "0", "argument 'true' is not a whole number"},
        {"int too big", Value("99999999999"), &As<int>, "0",
         "Probe.Set: argument '99999999999' is outside -2147483648 to 2147483647, 0 used instead"},
        {"int too small", Value("-2147483649"), &As<int>, "0", "is outside -2147483648 to 2147483647"},
        {"int limit", Value("2147483647"), &As<int>, "2147483647", nullptr},
        {"huge float as int", Value(1e20f), &As<int>, "0", "is outside -2147483648 to 2147483647"},
        {"byte from int", Value(300), &As<std::uint8_t>, "0", "argument '300' is outside 0 to 255"},
        {"unsigned from negative text", Value("-1"), &As<unsigned>, "0",
         "argument '-1' is not a whole number"},
        {"long long text", Value("99999999999"), &As<long long>, "99999999999", nullptr},
        {"float text", Value("2.5"), &As<float>, "2.5", nullptr},
        {"float exponent", Value("1e3"), &As<float>, "1000", nullptr},
        {"float from int", Value(3), &As<float>, "3", nullptr},
        {"float letters", Value("fast"), &As<float>, "0", "argument 'fast' is not a number, 0 used instead"},
        {"float trailing garbage", Value("1.5s"), &As<float>, "0", "argument '1.5s' is not a number"},
        {"float too big", Value("1e99"), &As<float>, "0", "argument '1e99' is out of range, 0 used instead"},
        {"float not a number", Value("nan"), &As<float>, "0", "argument 'nan' is out of range"},
        {"float infinite", Value("-inf"), &As<float>, "0", "argument '-inf' is out of range"},
        {"double text", Value("0.125"), &As<double>, "0.125", nullptr},
        {"switch text", Value("true"), &As<bool>, "true", nullptr},
        {"switch off text", Value("false"), &As<bool>, "false", nullptr},
        {"switch text in spaces", Value(" true\n"), &As<bool>, "true", nullptr},
        {"switch from int", Value(1), &As<bool>, "true", nullptr},
        {"switch from zero", Value(0), &As<bool>, "false", nullptr},
        {"switch without argument", Value{}, &As<bool>, "false", nullptr},
        {"switch word", Value("yes"), &As<bool>, "false",
         "Probe.Set: argument 'yes' is neither true nor false, false used instead"},
        {"long text is cut short", Value(std::string(100, 'z')), &As<int>, "0",
         "argument 'zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz...' is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        EXPECT_EQ(c.convert(c.in, log), c.expected);
        if (c.logged) {
            // An ASSERT, because front() below needs a line to exist.
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_NE(log.Lines().front().find(c.logged), std::string::npos) << log.Lines().front();
            // The text ends at the colon, so the line number stays open and edits to the header do
            // not break the test.
            EXPECT_NE(log.Lines().front().find("platform/core/Fields.h:"), std::string::npos)
                << "the line says where it was refused";
        } else {
            // The streamed front() is evaluated only when the expectation fails, and then there is
            // a line to show.
            EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
        }
    }
}

// Takes the path of a call by name: the operation is looked up in the type's description and
// called with an untyped Value, which is converted to the int that Count takes.
TEST(ArgFromValue, AnOperationCalledByNameWithABadArgumentRunsWithZeroAndNamesItself) {
    // The callbacks that adding the component may cause are left out, so the journal holds just
    // the two calls.
    test::Journal::Reset({"Awake", "OnEnable", "Start"});
    Engine engine;
    auto* r = engine.CreateObject("A").AddComponent<test::Recorder>();
    const OperationInfo* count = r->Type().FindOperation("Count");
    ASSERT_NE(count, nullptr);

    count->call(*r, Value("12"));
    // A bad argument does not stop the call: Count still runs and journals 0.
    count->call(*r, Value("lots"));

    EXPECT_EQ(test::Journal::Get().lines, (std::vector<std::string>{"A.Count:12", "A.Count:0"}));
    // The receiver is made of the type and the operation name, so the line tells which call had
    // the bad argument.
    EXPECT_EQ(engine.log().Count("Recorder.Count: argument 'lots' is not a whole number, 0 used instead"),
              1u);
}

}  // namespace
}  // namespace vm
