// Opening and reading driver scripts: a path that is no readable file, or a script that cannot be
// read to its end, fails the run instead of passing as an empty script.
#include "app/driver/ScriptDriver.h"

#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

namespace vm {
namespace {

namespace fs = std::filesystem;

GameOptions FreshInstall(const fs::path& data) {
    GameOptions options;
    options.dataDir = data;
    options.contentDir = VELMORA_SOURCE_DIR "/content";
    options.language = "en";
    return options;
}

TEST(ScriptDriver, AScriptPathThatIsNoReadableFileFails) {
    test::TempContent data;
    data.WriteText("scripts/pass.vscn", "# nothing to do\nframes 1\n");
    fs::create_directories(data.dir() / "scripts/folder.vscn");
    struct Case {
        std::string path;
        int rc;
        std::string out;  // the end of what the driver printed
    };
    const std::string scripts = (data.dir() / "scripts").string();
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
        ScriptDriver driver(FreshInstall(data.dir() / "save"), out);
        EXPECT_EQ(driver.RunFile(c.path), c.rc);
        const std::string printed = out.str();
        ASSERT_GE(printed.size(), c.out.size()) << printed;
        EXPECT_EQ(printed.substr(printed.size() - c.out.size()), c.out);
    }
}

/// Gives one line, then fails the way reading a directory or a vanished disk does.
class FailingAfterOneLine : public std::streambuf {
protected:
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
    ScriptDriver driver(FreshInstall(data.dir()), out);
    FailingAfterOneLine broken;
    std::istream script(&broken);

    EXPECT_EQ(driver.Run(script), 1);

    EXPECT_NE(out.str().find("FAIL line 2: the script could not be read past here\n"), std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("OK"), std::string::npos);
}

}  // namespace
}  // namespace vm
