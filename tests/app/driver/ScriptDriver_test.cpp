// The game the driver builds: the log on its file from the first line, one game per data folder.
#include "app/driver/ScriptDriver.h"
#include "platform/core/Engine.h"
#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace vm {
namespace {

namespace fs = std::filesystem;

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

TEST(ScriptDriver, TheLogReachesItsFileAndStandardErrorFromTheFirstLine) {
    test::TempContent data;
    data.WriteText("progress.db", std::string(4096, 'x'));  // unreadable: moved aside at the start
    test::TempContent content;
    content.WriteText("scenes/build.json", "{ not json");
    GameOptions options = Install(data.dir());
    options.contentDir = content.dir();
    options.verbose = true;

    std::ostringstream err;
    std::streambuf* const cerr = std::cerr.rdbuf(err.rdbuf());
    {
        std::ostringstream out;
        ScriptDriver driver(options, out);
        driver.Execute("setpref int k 1");
    }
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
    EXPECT_EQ(twice.substr(0, file.size()), file);
    EXPECT_GT(twice.size(), file.size());
}

TEST(ScriptDriver, ASecondGameOnTheSameDataFolderDoesNotStart) {
    test::TempContent data;
    std::ostringstream out;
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
        EXPECT_NE(second.Execute("coins").find("not running"), std::string::npos);
        std::istringstream script("coins\n");
        EXPECT_EQ(second.Run(script), 1);
        EXPECT_NE(secondOut.str().find("FAIL line 1"), std::string::npos) << secondOut.str();
    }
    // The first goes on, and a restart takes its own folder back.
    ASSERT_EQ(first->Execute("setpref int VelmoraCoins 4000"), "");
    ASSERT_EQ(first->Execute("restart"), "");
    EXPECT_EQ(first->Execute("expect pref VelmoraCoins 4000"), "");
    first.reset();

    ScriptDriver after(Install(data.dir()), out);
    ASSERT_TRUE(after.started());
    EXPECT_EQ(after.Execute("expect pref VelmoraCoins 4000"), "");
}

}  // namespace
}  // namespace vm
