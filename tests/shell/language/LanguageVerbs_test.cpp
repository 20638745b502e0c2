// The driver's language vocabulary against the real game set-up, on the Chinese path that driver
// scripts cannot take (they run with --language en).
#include "app/driver/verbs/LanguageVerbs.h"

#include "app/driver/ScriptDriver.h"
#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vm {
namespace {

// Runs the driver on a scene that holds nothing but a language manager, enough for the device tag
// to decide the language. Content, data and output are fixture members, so they outlive each
// driver made from them.
class LanguageVerbs : public ::testing::Test {
protected:
    test::TempContent content;
    test::TempContent data;
    std::ostringstream out;

    void SetUp() override {
        content.Build({"Boot"});
        content.Scene("Boot",
                      {{{"name", "LanguageManager"}, {"components", {{{"type", "LanguageManager"}}}}}});
    }

    std::unique_ptr<ScriptDriver> Driver(const std::string& language) {
        GameOptions options;
        options.dataDir = data.dir();
        options.contentDir = content.dir();
        options.language = language;
        auto driver = std::make_unique<ScriptDriver>(options, out);
        // Execute returns an empty string on success and a message otherwise. This is an EXPECT_
        // because ASSERT_ cannot be used in a function that returns a value.
        EXPECT_EQ(driver->Execute("boot"), "");
        return driver;
    }
};

TEST_F(LanguageVerbs, ReportsAndChecksTheDeviceChosenLanguage) {
    struct Case {
        const char* deviceTag;
        const char* shown;
        const char* other;
    };
    const Case cases[] = {{"zh_TW", "Chinese", "English"}, {"ja", "English", "Chinese"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceTag);
        // The stream is shared by the cases, so it is emptied first; otherwise a line from the
        // Chinese case could still be found during the next one.
        out.str("");
        auto driver = Driver(c.deviceTag);
        EXPECT_EQ(driver->Execute("language"), "");
        // Searches the output for the line, since booting may have written to the same stream.
        EXPECT_NE(out.str().find(std::string("language ") + c.shown + "\n"), std::string::npos) << out.str();
        EXPECT_EQ(driver->Execute(std::string("expect language ") + c.shown), "");
        EXPECT_EQ(driver->Execute(std::string("expect language ") + c.other),
                  std::string("language is ") + c.shown + ", expected " + c.other);
    }
}

TEST_F(LanguageVerbs, RejectsMalformedUse) {
    auto driver = Driver("en");
    // Covers an unknown language, a missing one and a surplus argument. Each is answered with the
    // usage text of its own command.
    EXPECT_EQ(driver->Execute("expect language French"), "usage: expect language English|Chinese");
    EXPECT_EQ(driver->Execute("expect language"), "usage: expect language English|Chinese");
    EXPECT_EQ(driver->Execute("language Chinese"), "usage: language");
}

}  // namespace
}  // namespace vm
