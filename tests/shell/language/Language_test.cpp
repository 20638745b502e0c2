// The rule that turns a device language tag into the game's language.
#include "shell/language/Language.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(LanguageFromTag, AnyChineseTagChoosesChineseAndEverythingElseEnglish) {
    struct Case {
        const char* tag;
        Language language;
    };
    // The cases fit one rule: ignoring case and a leading space, the part before the first '_',
    // '-', '.' or '@' must be exactly "zh" or "chinese". So "zh@pinyin" passes, while "zha" and
    // "chinesefood" fail because a matching prefix is not enough. "en_ZH" fails because only the
    // language part counts, not the region. An empty tag and the plain "C" locale fall back to
    // English.
    const Case cases[] = {
        {"zh", Language::Chinese},
        {"zh_CN", Language::Chinese},
        {"zh_TW", Language::Chinese},
        {"zh_HK", Language::Chinese},
        {"zh-Hans", Language::Chinese},
        {"zh-Hant-TW", Language::Chinese},
        {"zh_CN.UTF-8", Language::Chinese},
        {"zh_TW.Big5", Language::Chinese},
        {"zh@pinyin", Language::Chinese},
        {"ZH_cn", Language::Chinese},
        {"Chinese", Language::Chinese},
        {"chinese", Language::Chinese},
        {"chinese-traditional", Language::Chinese},
        {"Chinese_China.936", Language::Chinese},
        {" zh_CN", Language::Chinese},
        {"en", Language::English},
        {"en_US.UTF-8", Language::English},
        {"ja", Language::English},
        {"ja_JP.UTF-8", Language::English},
        {"ko_KR", Language::English},
        {"fr_CA", Language::English},
        {"zha", Language::English},  // Zhuang, not Chinese
        {"chinesefood", Language::English},
        {"en_ZH", Language::English},
        {"", Language::English},
        {"C", Language::English},
    };
    for (const Case& c : cases) {
        // Names the tag in a failure, since the comparison below prints only the two languages.
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(LanguageFromTag(c.tag), c.language);
    }
}

}  // namespace
}  // namespace vm
