// The language manager: the first one fixes the language from the device and survives scene loads,
// later ones go, and every scene load re-applies the language to text and image elements.
#include "shell/language/LanguageManager.h"

#include "platform/content/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"
#include "shell/language/LanguageImageComponent.h"
#include "shell/language/LanguageTextComponent.h"
#include "shell/language/LanguageTypes.h"
#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using Json = nlohmann::json;

// In nlohmann's brace lists, a list made up only of pairs that start with a string becomes an
// object, and other lists become arrays. The extra braces here make "components" an array holding
// one object; dropping a pair changes the shape of the JSON.
Json ManagerObject() {
    return {{"name", "LanguageManager"}, {"components", {{{"type", "LanguageManager"}}}}};
}

// The Text starts as "as built", so a test that still reads this value knows the language was
// never applied to the element.
Json TextObject(const std::string& name, const std::string& ch, const std::string& en, bool active = true) {
    return {{"name", name},
            {"active", active},
            {"components",
             {{{"type", "Text"}, {"fields", {{"text", "as built"}}}},
              {{"type", "LanguageTextComponent"}, {"fields", {{"ChineseText", ch}, {"EnglishText", en}}}}}}};
}

// The Image is given no sprite of its own; a picture name read from it later comes from the
// language component beside it.
Json ImageObject(const std::string& name, bool active = true) {
    return {{"name", name},
            {"active", active},
            {"components",
             {{{"type", "Image"}},
              {{"type", "LanguageImageComponent"},
               {"fields", {{"ChineseSprite", "Pictures/TitleZh"}, {"EnglishSprite", "Pictures/TitleEn"}}}}}}};
}

/// Two scenes, "Menu" and "Level", each with its own manager, a text and an image; Level's are
/// hidden, so only the scene load can reach them.
class LanguageManagerScenes : public ::testing::Test {
protected:
    // As a fixture member, the content outlives the engines that the test bodies create from it.
    test::TempContent content;

    // Scenes name their components by type string, so the types are registered before any engine
    // loads one.
    void SetUp() override {
        RegisterPlatformTypes();
        RegisterLanguageTypes();
        content.Build({"Menu", "Level"});
        content.Scene("Menu",
                      {ManagerObject(), TextObject("Title", "开始游戏", "Start"), ImageObject("Logo")});
        // The asterisk in the hint is a line-break marker. The expected text with a newline proves
        // that the load went through the component's full text handling and did not just copy a
        // string.
        content.Scene("Level", {ManagerObject(), TextObject("Hint", "小心*猫", "Mind*the cat", false),
                                ImageObject("Badge", false)});
    }

    // The device tag goes in with the engine definition, before the scene loads, because the first
    // manager picks the language from it.
    std::unique_ptr<Engine> Start(const std::string& deviceTag) {
        auto engine = std::make_unique<Engine>(
            EngineDef{.contentDir = content.dir(), .device = Device{.language = deviceTag}});
        engine->LoadScene("Menu");
        engine->RunFrames(2);
        return engine;
    }

    static std::string TextOf(Engine& engine, const char* object) {
        // The true argument includes inactive objects, which the hidden elements of "Level" need.
        // If no object matches, the returned phrase makes the failed comparison explain itself.
        for (Text* t : engine.FindObjectsOfType<Text>(true))
            if (t->gameObject().name == object) return t->text;
        return "(no such text)";
    }
    static std::string PictureOf(Engine& engine, const char* object) {
        for (Image* i : engine.FindObjectsOfType<Image>(true))
            if (i->gameObject().name == object) return i->sprite.name;
        return "(no such image)";
    }
};

TEST_F(LanguageManagerScenes, TheDeviceLanguageChoosesEveryElement) {
    struct Case {
        const char* deviceTag;
        Language language;
        const char* title;
        const char* logo;
    };
    // Simplified and traditional tags lead to the same Chinese text and picture; a language that
    // is neither Chinese nor English falls back to English.
    const Case cases[] = {
        {"zh_TW", Language::Chinese, "开始游戏", "Pictures/TitleZh"},
        {"zh_CN.UTF-8", Language::Chinese, "开始游戏", "Pictures/TitleZh"},
        {"ja_JP", Language::English, "Start", "Pictures/TitleEn"},
        {"en", Language::English, "Start", "Pictures/TitleEn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceTag);
        auto engine = Start(c.deviceTag);
        EXPECT_EQ(LanguageManager::mLanguage(), c.language);
        EXPECT_EQ(TextOf(*engine, "Title"), c.title);
        EXPECT_EQ(PictureOf(*engine, "Logo"), c.logo);
        EXPECT_TRUE(
            engine->log().Contains(std::string(LanguageName(c.language)) + "======================="));
    }
}

TEST_F(LanguageManagerScenes, ASceneWithItsOwnManagerKeepsTheFirstAndItsLanguage) {
    auto engine = Start("zh_Hant_TW");
    // A Ref and not a plain pointer, so that it can be tested again after the scene load to see
    // whether the manager still exists.
    const Ref<LanguageManager> first = engine->FindObjectOfType<LanguageManager>();
    ASSERT_TRUE(first);

    engine->device().language = "en_US";  // a second manager that chose again would pick English
    engine->LoadScene("Level");
    engine->RunFrames(2);

    EXPECT_EQ(engine->activeScene().name, "Level");
    EXPECT_TRUE(first) << "the first manager survives the load";
    // Hidden objects are counted too, so a size of one means that the manager from "Level" is gone
    // and not merely switched off.
    EXPECT_EQ(engine->FindObjectsOfType<LanguageManager>(true).size(), 1u);
    EXPECT_EQ(LanguageManager::mLanguage(), Language::Chinese);
    // Hidden elements of the new scene were never enabled; the load reached them anyway.
    EXPECT_EQ(TextOf(*engine, "Hint"), "小心\n猫");
    EXPECT_EQ(PictureOf(*engine, "Badge"), "Pictures/TitleZh");
}

TEST_F(LanguageManagerScenes, EachEngineHasItsOwnLanguage) {
    auto chinese = Start("zh_CN");
    Engine fresh;  // no manager: the language keeps its default
    // State names its engine, which matters here because two are alive at once. The Chinese one is
    // read last, to show that creating a second engine did not reset it.
    EXPECT_EQ(LanguageManager::State(fresh).mLanguage, Language::English);
    EXPECT_FALSE(LanguageManager::State(fresh).isLoad);
    EXPECT_EQ(LanguageManager::State(*chinese).mLanguage, Language::Chinese);
}

TEST(LanguageImageComponent, AnImageEnabledAfterTheSceneLoadShowsTheCurrentLanguage) {
    Engine engine;
    // The language is set directly, with no manager and no scene load, so enabling the panel is
    // the only thing left that can choose the picture.
    LanguageManager::State(engine).mLanguage = Language::Chinese;
    GameObject& panel = engine.CreateObject("Panel");
    // The object is hidden while its components are added and filled. Otherwise the choice would
    // be made on enabling, before either picture was set.
    panel.SetActive(false);
    Image* image = panel.AddComponent<Image>();
    auto* choice = panel.AddComponent<LanguageImageComponent>();
    choice->ChineseSprite = Picture::Named("Pictures/zh");
    choice->EnglishSprite = Picture::Named("Pictures/en");
    panel.SetActive(true);
    EXPECT_EQ(image->sprite.name, "Pictures/zh");
}

}  // namespace
}  // namespace vm
