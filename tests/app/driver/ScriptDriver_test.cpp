// The driver's own vocabulary and the game it builds: numbers it refuses, pref verbs that fail
// when nothing was saved, the log on its file from the first line, one game per data folder,
// and script paths that are no readable file or scripts that cannot be read to their end.
#include "app/driver/ScriptDriver.h"
#include "platform/core/Engine.h"
#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>

namespace vm {
namespace {

namespace fs = std::filesystem;

// Drives a ScriptDriver over a temporary data folder and checks both its answers and what it
// leaves on disk. The options built here pair that folder with the repository's content and
// English. Commands go in one at a time through Execute, which gives an empty string on success
// and the failure's text otherwise, or as a whole script through Run and RunFile, whose return
// codes and printed text are checked. A data folder belongs to one running game at a time, so the
// tests that reopen a folder or read its log let the earlier driver go first.
GameOptions Install(const fs::path& data) {
    GameOptions options;
    options.dataDir = data;
    options.contentDir = VELMORA_SOURCE_DIR "/content";
    options.language = "en";
    return options;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ScriptDriver, BadNumbersFailNamingTheArgumentAndChangeNothing) {
    test::TempContent data;
    std::ostringstream out;
    ScriptDriver driver(Install(data.dir()), out);
    ASSERT_TRUE(driver.started());
    // Once set, the clock must stand still between commands: the loop's end compares it exactly
    // with this moment.
    ASSERT_EQ(driver.Execute("clock 2026-12-22T10:00:00"), "");
    const Clock::TimePoint clock = driver.engine().clock().Now();
    const float time = driver.engine().time().unscaledTime;

    struct Case {
        const char* line;
        const char* named;  // the bad argument, as the failure quotes it
    };
    // The integers lie one step past what 32 bits hold or well beyond: -2147483649 is one below
    // the minimum, and 2147483648 frames one above the maximum. 1e39 is finite as a double but too
    // large for a float, whose limit is about 3.4e38.
    const Case cases[] = {
        {"setpref int k 3000000000", "'3000000000'"},
        {"setpref int k -2147483649", "'-2147483649'"},
        {"setpref int k 1e20", "'1e20'"},
        {"setpref int k nan", "'nan'"},
        {"setpref int k 1.7", "'1.7'"},
        {"setpref int k 12abc", "'12abc'"},
        {"setpref float k 1e39", "'1e39'"},
        {"setpref float k 0x10", "'0x10'"},
        {"wait inf", "'inf'"},
        {"wait nan", "'nan'"},
        {"wait 1e308", "'1e308'"},
        {"wait 35791395", "'35791395'"},
        {"wait -1", "'-1'"},
        {"frames 2147483648", "'2147483648'"},
        {"frames 1.5", "'1.5'"},
        {"frames -1", "'-1'"},
        {"clock +1e30s", "'+1e30s'"},
        {"clock +1e7d", "'+1e7d'"},
        {"clock +infs", "'+infs'"},
        {"clock +nanm", "'+nanm'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string failure = driver.Execute(c.line);
        // An accepted line returns an empty string, in which nothing is found, so this one check
        // covers both the refusal and the naming of the argument.
        EXPECT_NE(failure.find(c.named), std::string::npos) << failure;
    }
    // The pref cases share the key k, so a single partial write by one of them would show here.
    EXPECT_FALSE(driver.engine().store().HasKey("k"));
    EXPECT_EQ(driver.engine().clock().Now(), clock);
    // Exact equality: a refused wait or frames must not have run even one frame before failing.
    EXPECT_EQ(driver.engine().time().unscaledTime, time);

    // The ends of the ranges are fine.
    for (const char* line :
         {"setpref int lo -2147483648", "setpref int hi 2147483647", "setpref float f 1e38",
          "setpref float n nan", "frames 0", "wait 0.5", "clock +1.5s"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(driver.Execute(line), "");
    }
    EXPECT_EQ(driver.Execute("expect pref lo -2147483648"), "");
    EXPECT_EQ(driver.Execute("expect pref hi 2147483647"), "");
    // NaN is unequal to itself, so this passes only if the verb does more than compare two numbers
    // with ==.
    EXPECT_EQ(driver.Execute("expect pref n nan"), "");
    // Of the accepted lines only the wait moves the frame time. Running 0 frames adds nothing, and
    // the clock verb shifts the wall clock alone.
    EXPECT_FLOAT_EQ(driver.engine().time().unscaledTime, time + 0.5f);
    const Clock::TimePoint before = driver.engine().clock().Now();
    ASSERT_EQ(driver.Execute("clock +2.25m"), "");
    // 2.25 minutes x 60 = 135 seconds, with the fraction kept and no drift added.
    EXPECT_EQ(driver.engine().clock().Now() - before, std::chrono::seconds(135));
}

TEST(ScriptDriver, PrefVerbsFailWhenTheStoreCannotSave) {
    // A data folder that is a file: the store cannot be made there, for root as for anyone.
    test::TempContent scratch;
    const fs::path notAFolder = scratch.dir() / "data";
    scratch.WriteText("data", "a file where the data folder should be");
    std::ostringstream out;
    ScriptDriver driver(Install(notAFolder), out);
    // A folder that cannot be made does not keep the game from starting, unlike a folder that
    // another game holds.
    ASSERT_TRUE(driver.started());

    for (const char* line : {"setpref int k 5", "setpref string s x", "delpref k"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(driver.Execute(line).find("did not save"), std::string::npos);
    }
    // Three verbs failed and each said so to its caller, yet the log carries the cause once.
    EXPECT_EQ(driver.engine().log().Count("not saved"), 1u) << "one line for one cause";
}

TEST(ScriptDriver, TheLogReachesItsFileAndStandardErrorFromTheFirstLine) {
    test::TempContent data;
    data.WriteText("progress.db", std::string(4096, 'x'));  // unreadable: moved aside at the start
    test::TempContent content;
    // Broken content gives the log something to say early in the start, next to the line about the
    // unreadable database.
    content.WriteText("scenes/build.json", "{ not json");
    GameOptions options = Install(data.dir());
    options.contentDir = content.dir();
    options.verbose = true;

    std::ostringstream err;
    // Standard error is caught by swapping the stream's buffer. The driver lives in the inner
    // block so that it is gone before the buffer goes back.
    std::streambuf* const cerr = std::cerr.rdbuf(err.rdbuf());
    {
        std::ostringstream out;
        ScriptDriver driver(options, out);
        driver.Execute("setpref int k 1");
    }
    // Without this std::cerr would keep writing to the buffer of err after err is destroyed at the
    // end of the test.
    std::cerr.rdbuf(cerr);

    const std::string file = ReadText(data.dir() / "velmora.log");
    for (const char* text : {"build.json", "moved it aside"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(file.find(text), std::string::npos) << file;
        EXPECT_NE(err.str().find("log: "), std::string::npos);
        EXPECT_NE(err.str().find(text), std::string::npos) << err.str();
    }
    // A second run appends.
    {
        std::ostringstream out;
        ScriptDriver driver(Install(data.dir()), out);
    }
    const std::string twice = ReadText(data.dir() / "velmora.log");
    // The first run's text must still be there, byte for byte, as the start of the longer file.
    EXPECT_EQ(twice.substr(0, file.size()), file);
    EXPECT_GT(twice.size(), file.size());
}

TEST(ScriptDriver, AFullLogIsMovedAsideWhenTheGameStarts) {
    test::TempContent data;
    // 5 << 20 is 5242880 bytes of filler after a 12-byte first line, which puts the file over the
    // limit. The readable line is there to be searched for later.
    const std::string old = "an old line\n" + std::string(5u << 20, 'x');
    data.WriteText("velmora.log", old);
    {
        std::ostringstream out;
        ScriptDriver driver(Install(data.dir()), out);
        ASSERT_TRUE(driver.started());
    }
    EXPECT_EQ(ReadText(data.dir() / "velmora.log.1"), old);
    const std::string fresh = ReadText(data.dir() / "velmora.log");
    // The new log has content because the start itself writes to it. The old line must not have
    // been carried over.
    EXPECT_FALSE(fresh.empty());
    EXPECT_EQ(fresh.find("an old line"), std::string::npos);
    // A log below the limit is appended to, not moved.
    {
        std::ostringstream out;
        ScriptDriver driver(Install(data.dir()), out);
    }
    EXPECT_EQ(ReadText(data.dir() / "velmora.log").substr(0, fresh.size()), fresh);
    // The second start must leave the file set aside alone. Another move would have replaced it
    // with the short log.
    EXPECT_EQ(ReadText(data.dir() / "velmora.log.1"), old);
}

TEST(ScriptDriver, ASecondGameOnTheSameDataFolderDoesNotStart) {
    test::TempContent data;
    std::ostringstream out;
    // Held by pointer because this game has to end in the middle of the test, before the last
    // driver opens the folder.
    auto first = std::make_unique<ScriptDriver>(Install(data.dir()), out);
    ASSERT_TRUE(first->started());
    ASSERT_EQ(first->Execute("setpref int VelmoraCoins 2000"), "");

    {
        std::ostringstream secondOut;
        ScriptDriver second(Install(data.dir()), secondOut);
        EXPECT_FALSE(second.started());
        EXPECT_NE(second.startProblem().find("another Velmora game is running on the data folder"),
                  std::string::npos)
            << second.startProblem();
        EXPECT_NE(second.startProblem().find(data.dir().string()), std::string::npos);
        // A driver that did not start still takes commands and answers each with a failure, so a
        // caller that skipped started() gets a message.
        EXPECT_NE(second.Execute("coins").find("not running"), std::string::npos);
        std::istringstream script("coins\n");
        // A script run on it fails at its first command. Lines are counted from 1.
        EXPECT_EQ(second.Run(script), 1);
        EXPECT_NE(secondOut.str().find("FAIL line 1"), std::string::npos) << secondOut.str();
    }
    // The first goes on, and a restart takes its own folder back.
    ASSERT_EQ(first->Execute("setpref int VelmoraCoins 4000"), "");
    // A restart has to give up its hold on the folder before taking it again, or the game would be
    // refused by its own earlier self.
    ASSERT_EQ(first->Execute("restart"), "");
    EXPECT_EQ(first->Execute("expect pref VelmoraCoins 4000"), "");
    first.reset();

    ScriptDriver after(Install(data.dir()), out);
    ASSERT_TRUE(after.started());
    EXPECT_EQ(after.Execute("expect pref VelmoraCoins 4000"), "");
}

TEST(ScriptDriver, AScriptPathThatIsNoReadableFileFails) {
    test::TempContent data;
    data.WriteText("scripts/pass.vscn", "# nothing to do\nframes 1\n");
    // A folder with a script's ending, so the name alone cannot decide whether the path is a file.
    fs::create_directories(data.dir() / "scripts/folder.vscn");
    struct Case {
        std::string path;
        int rc;
        std::string out;  // the end of what the driver printed
    };
    const std::string scripts = (data.dir() / "scripts").string();
    // Code 2 stands for a path that is refused before a line is run, while a script failing at a
    // line gives 1. Reading /dev/null ends at once, just as an empty script does, so it has to be
    // told apart by its kind.
    const Case cases[] = {
        {scripts + "/pass.vscn", 0, "OK\n"},
        {scripts + "/folder.vscn", 2,
         "FAIL script " + scripts + "/folder.vscn: is a directory, not a file\n"},
        {scripts, 2, "FAIL script " + scripts + ": is a directory, not a file\n"},
        {scripts + "/missing.vscn", 2, "FAIL script " + scripts + "/missing.vscn: no such file\n"},
        {"/dev/null", 2, "FAIL script /dev/null: is a device, not a file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::ostringstream out;
        ScriptDriver driver(Install(data.dir() / "save"), out);
        EXPECT_EQ(driver.RunFile(c.path), c.rc);
        const std::string printed = out.str();
        // Must stop the test here: with less output than expected the unsigned subtraction below
        // would wrap round and substr would throw.
        ASSERT_GE(printed.size(), c.out.size()) << printed;
        EXPECT_EQ(printed.substr(printed.size() - c.out.size()), c.out);
    }
}

/// Gives one line, then fails the way reading a directory or a vanished disk does.
class FailingAfterOneLine : public std::streambuf {
protected:
    // Called when the buffer has nothing left to read. The first call hands out line_, the second
    // throws. An istream turns that exception into its bad state, so to a plain reading loop it
    // looks much like the end of the script.
    int_type underflow() override {
        if (given_) throw std::ios_base::failure("read error");
        given_ = true;
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_[0]);
    }

private:
    std::string line_ = "frames 1\n";
    bool given_ = false;
};

TEST(ScriptDriver, AScriptThatCannotBeReadToItsEndFails) {
    test::TempContent data;
    std::ostringstream out;
    ScriptDriver driver(Install(data.dir()), out);
    FailingAfterOneLine broken;
    std::istream script(&broken);

    EXPECT_EQ(driver.Run(script), 1);

    EXPECT_NE(out.str().find("FAIL line 2: the script could not be read past here\n"), std::string::npos)
        << out.str();
    // A loop that stopped at the read error as if at the end of the file would report success
    // here.
    EXPECT_EQ(out.str().find("OK"), std::string::npos);
}

}  // namespace
}  // namespace vm
