// Reading outside files: what is not a regular file is refused with a line naming it, sizes are
// capped, and JSON from outside reports where it is broken and refuses deep nesting unparsed.
#include "platform/content/ReadFile.h"

#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vm {
namespace {

namespace fs = std::filesystem;
using Problem = FileBytes::Problem;

// Nested(2) is "[[1]]": the brackets balance at each depth, so with the default `inner` the text
// is valid JSON and depth alone can get it refused.
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(ReadFile, ReadsRegularFilesAndRefusesEverythingElseNamingThePath) {
    test::TempContent dir;
    dir.WriteText("file.json", "{\"a\": 1}");
    dir.WriteText("empty.json", "");
    fs::create_directories(dir.dir() / "folder.json");
    // Links are judged by what they lead to: link.json reads as the file behind it, dirlink.json
    // is refused as a directory.
    fs::create_symlink(dir.dir() / "file.json", dir.dir() / "link.json");
    fs::create_directory_symlink(dir.dir() / "folder.json", dir.dir() / "dirlink.json");
    // A pipe with no writer would block an open() for good; it must be refused without one.
    ASSERT_EQ(::mkfifo((dir.dir() / "pipe.json").c_str(), 0600), 0);

    struct Case {
        std::string path;
        Problem problem;
        const char* bytes;
        const char* why;
    };
    // An empty file is a successful read of no bytes, so empty `bytes` is no sign of failure;
    // `problem` tells the two apart.
    const Case cases[] = {
        {"file.json", Problem::None, "{\"a\": 1}", ""},
        {"empty.json", Problem::None, "", ""},
        {"link.json", Problem::None, "{\"a\": 1}", ""},
        {"folder.json", Problem::NotAFile, "", "is a directory, not a file"},
        {"dirlink.json", Problem::NotAFile, "", "is a directory, not a file"},
        {"pipe.json", Problem::NotAFile, "", "is a pipe, not a file"},
        {"missing.json", Problem::Missing, "", "no such file"},
        {"folder.json/inside.json", Problem::Missing, "", "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const fs::path path = dir.dir() / c.path;
        const FileBytes read = ReadFile(path);
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_EQ(static_cast<bool>(read), c.problem == Problem::None);
        EXPECT_EQ(read.bytes, c.bytes);
        EXPECT_EQ(read.why, c.why);
        if (c.problem != Problem::None) {
            // `error` names the path as it was passed in: a refused dirlink.json appears under the
            // link's name, not its target's.
            EXPECT_EQ(read.error, path.string() + ": " + c.why);
        }
    }
    const FileBytes device = ReadFile("/dev/zero");  // endless: it must never be read
    EXPECT_EQ(device.problem, Problem::NotAFile);
    EXPECT_EQ(device.error, "/dev/zero: is a device, not a file");
    EXPECT_EQ(ReadFile("").problem, Problem::Missing);
}

TEST(ReadFile, RefusesFilesLargerThanTheCap) {
    test::TempContent dir;
    dir.WriteText("ten.txt", "0123456789");
    // The cap is inclusive: ten bytes pass a cap of 10 and fail one of 9.
    EXPECT_TRUE(ReadFile(dir.dir() / "ten.txt", 10));
    const FileBytes read = ReadFile(dir.dir() / "ten.txt", 9);
    EXPECT_EQ(read.problem, Problem::TooLarge);
    EXPECT_EQ(read.why, "10 bytes, more than the 9 allowed");
    // A refused file leaves no partial content, not even the nine bytes that would have fitted.
    EXPECT_TRUE(read.bytes.empty());
}

TEST(ReadFile, JsonErrorsSayWhereAndDeepNestingIsRefusedUnparsed) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;  // "" when the text parses
    };
    const Case cases[] = {
        {"comments", "// note\n{\"a\": [1, /* two */ 2]}", ""},
        {"missing comma", "{\n  \"a\": 1\n  \"b\": 2\n}", "not valid JSON at line 3, column 5: syntax error"},
        {"unclosed", "{\"a\": [1, 2", "not valid JSON at line 1, column 12: syntax error"},
        {"empty", "", "not valid JSON at line 1, column 1"},
        {"number too large for a double", "[1e400]", "not valid JSON: number overflow parsing '1e400'"},
        {"nested to the limit", Nested(kMaxJsonDepth), ""},
        {"nested past the limit", Nested(kMaxJsonDepth + 1), "nested deeper than 64 levels"},
        {"objects count too", "[" + std::string(70, '{'), "nested deeper than 64 levels"},
        {"brackets in strings do not count", "[\"" + std::string(100, '[') + "\\\"[[[\"]", ""},
        {"brackets in comments do not count", "// " + std::string(100, '[') + "\n/* {{{{ */ [1]", ""},
        // 20,000 levels in 40 KB: parsing it would build 20,000 nested arrays before any check.
        {"children nested 20,000 deep", Nested(20000), "nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto j = ParseJson(c.text, &error);
        EXPECT_EQ(j.has_value(), !*c.error);
        // Only as much of the message is compared as the expected text is long, which leaves the
        // parser's further wording free. An expected "" compares nothing, so those rows rest on
        // has_value() alone.
        EXPECT_EQ(error.substr(0, std::string_view(c.error).size()), c.error) << error;
    }
}

}  // namespace
}  // namespace vm
