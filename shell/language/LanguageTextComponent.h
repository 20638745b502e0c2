// A UI text element in two languages: shows the current language's text whenever it is enabled,
// after correcting a few bare Chinese words to the full labels the interface means.
#pragma once

#include "platform/core/Component.h"
#include "shell/language/Language.h"

#include <string>
#include <vector>

namespace vm {

class Text;

class LanguageTextComponent : public Component {
    VM_COMPONENT(LanguageTextComponent, Component)
public:
    static void Describe(TypeBuilder<LanguageTextComponent>& t);

    Ref<Text> mText;  ///< the Text of the same object, looked up on first use
    /// The two texts; a backslash followed by "n", and "*", each stand for a line break.
    std::string ChineseText;
    std::string EnglishText;
    /// Whole Chinese texts and, at the same position, what they are shown as.
    std::vector<std::string> TextArr{"对", "不", "加载", "戏", "附件", "范围"};
    std::vector<std::string> TextArr2{"确定", "取消", "加载中", "开始", "配件", "开始射击"};

    /// Shows ChineseText for Chinese, else EnglishText, with both line-break markers turned into
    /// line breaks. Without a Text on the object it logs and shows nothing.
    void ChangLanguage(Language language);

    /// `text` with every backslash-"n" pair and then every "*" replaced by a line break.
    static std::string WithLineBreaks(std::string text);

protected:
    void OnEnable() override;
};

}  // namespace vm
