// A text element in two languages: the whole-text correction of Chinese words, both line-break
// markers, and the choice made each time the element is enabled.
#include "shell/language/LanguageTextComponent.h"

#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"
#include "shell/language/LanguageManager.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

/// An engine in one language and a text element whose texts are set before it is first enabled,
/// as content sets them.
struct TextElement {
    // Owns the object and components that the pointers below refer to, so those are valid only as
    // long as this struct lives.
    Engine engine;
    GameObject* object = nullptr;
    Text* text = nullptr;
    LanguageTextComponent* choice = nullptr;

    TextElement(Language language, const std::string& ch, const std::string& en) {
        // The language must be in place before the object is enabled at the end, since that is
        // when the component picks its text.
        LanguageManager::State(engine).mLanguage = language;
        object = &engine.CreateObject("Label");
        object->SetActive(false);
        text = object->AddComponent<Text>();
        choice = object->AddComponent<LanguageTextComponent>();
        choice->ChineseText = ch;
        choice->EnglishText = en;
        object->SetActive(true);
    }
};

TEST(LanguageTextComponent, OnlyWholeChineseTextsAreCorrected) {
    struct Case {
        const char* chinese;
        const char* shown;
    };
    // A word is replaced only when it is the entire text: "对" becomes "确定", while "对吗" and even "
    // 对" with a leading space stay as they are. Text that already equals a replacement is not
    // changed again.
    const Case cases[] = {
        {"对", "确定"},   {"不", "取消"},       {"加载", "加载中"}, {"戏", "开始"},
        {"附件", "配件"}, {"范围", "开始射击"}, {"对吗", "对吗"},   {"不要", "不要"},
        {"游戏", "游戏"}, {" 对", " 对"},       {"确定", "确定"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chinese);
        TextElement chinese(Language::Chinese, c.chinese, "OK");
        EXPECT_EQ(chinese.text->text, c.shown);
        // Given the same Chinese text, the English element shows its own text, so the corrections
        // do not leak into the other language.
        TextElement english(Language::English, c.chinese, "OK");
        EXPECT_EQ(english.text->text, "OK");
    }
}

TEST(LanguageTextComponent, BothMarkersBreakLines) {
    struct Case {
        Language language;
        const char* chinese;
        const char* english;
        const char* shown;
    };
    // In these literals "\\n" is two characters, a backslash and an n, as content would hold them.
    // Two asterisks give two line breaks, and a backslash with no n after it is kept. In "a\\\\nb"
    // the second backslash joins the n to form the marker, so one backslash remains before the
    // break.
    const Case cases[] = {
        {Language::English, "", "Tap*to start", "Tap\nto start"},
        {Language::English, "", "Line one\\nLine two", "Line one\nLine two"},
        {Language::English, "", "a*b\\nc**d", "a\nb\nc\n\nd"},
        {Language::English, "", "ends with a backslash\\", "ends with a backslash\\"},
        {Language::English, "", "a\\\\nb", "a\\\nb"},
        {Language::Chinese, "第一行*第二行\\n第三行", "", "第一行\n第二行\n第三行"},
    };
    for (const Case& c : cases) {
        // The text for the other language is empty in each case, so the trace shows the one under
        // test.
        SCOPED_TRACE(c.language == Language::Chinese ? c.chinese : c.english);
        TextElement e(c.language, c.chinese, c.english);
        EXPECT_EQ(e.text->text, c.shown);
    }
}

TEST(LanguageTextComponent, ReappliesEachTimeItIsEnabled) {
    TextElement e(Language::Chinese, "对", "OK");
    e.object->SetActive(false);
    // Changes the shown text behind the component's back; only a new choice on enabling can bring
    // the expected word back.
    e.text->text = "overwritten while hidden";
    e.object->SetActive(true);
    EXPECT_EQ(e.text->text, "确定");
}

TEST(LanguageTextComponent, TablesOfDifferentLengthsAreReadAsFarAsBothGo) {
    Engine engine;
    LanguageManager::State(engine).mLanguage = Language::Chinese;
    GameObject& o = engine.CreateObject("Label");
    o.SetActive(false);
    Text* text = o.AddComponent<Text>();
    auto* choice = o.AddComponent<LanguageTextComponent>();
    // The two arrays pair up by index. "坏" is at index 1, where the shorter array has no partner,
    // so it is shown unchanged and nothing is read past the end.
    choice->TextArr = {"好", "坏"};
    choice->TextArr2 = {"很好"};
    choice->ChineseText = "坏";
    o.SetActive(true);
    EXPECT_EQ(text->text, "坏");
}

TEST(LanguageTextComponent, WithoutATextItLogsAndCarriesOn) {
    Engine engine;
    GameObject& o = engine.CreateObject("Bare");
    // The object is already active, so adding the component enables it and logs the first message.
    // The language change below applies it again and logs the second, which gives the count of
    // two.
    o.AddComponent<LanguageTextComponent>();
    LanguageManager::ChangLanguge(engine);
    EXPECT_EQ(engine.log().Count("has no Text"), 2u);
}

}  // namespace
}  // namespace vm
