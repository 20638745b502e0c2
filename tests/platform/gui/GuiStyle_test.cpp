// Styles and skins filled from content: inline objects, resource files, custom styles found by name,
// and bad values reported and left at their defaults.
#include "platform/gui/GuiStyle.h"

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "tests/platform/core/TempContent.h"
#include "tests/platform/gui/GuiProbe.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// Writes a skin file and an object file, then lets the content loader build the probe from them.
// Bad values sit beside good ones, so the checks also show that one rejected value does not stop
// its neighbours from being read.
TEST(GuiStyle, ContentFillsSkinAndStyleFieldsAndReportsBadValues) {
    test::TempContent content;
    // The second custom style has a font size but no name, so of the two entries written only
    // "Big" may survive.
    content.Write(
        "resources/GUI/Lobby.json",
        {{"window", {{"padding", {10, 10, 24, 10}}, {"background", {0, 0, 0, 1}}}},
         {"customStyles",
          {{{"name", "Big"}, {"fontSize", 30}, {"alignment", "MiddleCenter"}}, {{"fontSize", 12}}}}});
    // The skin is given as a path relative to the resources folder and without its extension,
    // while the button style is an inline object; both ways of filling a field are covered here.
    content.Write("resources/Probe.json", {{"name", "Probe"},
                                           {"components",
                                            {{{"type", "GuiProbe"},
                                              {"fields",
                                               {{"skin", "GUI/Lobby"},
                                                {"buttonStyle",
                                                 {{"fontSize", 18},
                                                  {"textColor", {1, 0, 0}},
                                                  {"padding", 4},
                                                  {"alignment", "Sideways"},
                                                  {"fixedHeight", 25}}}}}}}}});
    // The object file names its component type as text, so the type has to be registered before
    // Instantiate looks it up.
    RegisterTypes<test::GuiProbe>();
    Engine engine(EngineDef{.contentDir = content.dir()});
    GameObject* o = engine.content().Instantiate("Probe");
    ASSERT_NE(o, nullptr);
    const auto& probe = *o->GetComponent<test::GuiProbe>();

    const GuiStyle& button = probe.buttonStyle;
    EXPECT_EQ(button.fontSize, 18);
    EXPECT_EQ(button.textColor, glm::vec4(1, 0, 0, 1)) << "three numbers are an opaque colour";
    // A single number fills all four sides, so 4 becomes {4, 4, 4, 4}.
    EXPECT_EQ(button.padding, (GuiPadding{4, 4, 4, 4}));
    EXPECT_EQ(button.alignment, TextAnchor::UpperLeft) << "an unknown alignment keeps the default";
    EXPECT_TRUE(engine.log().Contains("alignment"));
    EXPECT_EQ(button.Measure("anything").y, 25) << "a fixed height wins over the measure";

    const GuiSkin& skin = probe.skin;
    EXPECT_EQ(skin.window.padding, (GuiPadding{10, 10, 24, 10}));
    EXPECT_EQ(skin.window.background, glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(skin.button.background, GuiSkin::Default().button.background)
        << "styles not given stay default";
    // Lookup ignores case: "big" finds the custom style "Big", and "Window" further down finds the
    // built-in style, returned as a pointer to the skin's own member.
    ASSERT_NE(skin.Find("big"), nullptr);
    EXPECT_EQ(skin.Find("big")->fontSize, 30);
    EXPECT_EQ(skin.Find("big")->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(skin.Find("Window"), &skin.window);
    EXPECT_EQ(skin.customStyles.size(), 1u) << "a custom style without a name is dropped";
    EXPECT_TRUE(engine.log().Contains("without a name"));
}

// The object is still created when its skin path leads nowhere; the log names the path and the
// field keeps the value it was constructed with.
TEST(GuiStyle, AMissingSkinFileIsReportedAndTheDefaultLookKept) {
    test::TempContent content;
    content.Write(
        "resources/Probe.json",
        {{"name", "Probe"}, {"components", {{{"type", "GuiProbe"}, {"fields", {{"skin", "GUI/Nowhere"}}}}}}});
    RegisterTypes<test::GuiProbe>();
    Engine engine(EngineDef{.contentDir = content.dir()});
    GameObject* o = engine.content().Instantiate("Probe");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(engine.log().Contains("GUI/Nowhere"));
    EXPECT_EQ(o->GetComponent<test::GuiProbe>()->skin.window.padding, GuiSkin::Default().window.padding);
}

TEST(GuiStyle, MeasureGrowsWithTextLinesAndPadding) {
    GuiStyle s;
    s.fontSize = 20;
    // The first two numbers are the horizontal sides: the empty text at the end must measure at
    // least 3 + 5 = 8 wide.
    s.padding = {3, 5, 2, 4};
    const glm::vec2 one = s.Measure("abcd");
    const glm::vec2 two = s.Measure("abcd\nab");
    const glm::vec2 wide = s.Measure("abcdabcd");
    // Four characters, as many as in "abcd", so the extra width can only come from the characters
    // themselves.
    const glm::vec2 han = s.Measure("金金金金");
    EXPECT_EQ(one.x, two.x) << "the widest line sets the width";
    EXPECT_GT(two.y, one.y);
    EXPECT_GT(wide.x, one.x);
    EXPECT_GT(han.x, one.x) << "CJK characters are wider than Latin ones";
    EXPECT_GE(s.Measure("").x, 8.0f) << "padding alone";
}

}  // namespace
}  // namespace vm
