// A UI image element in two languages: shows the current language's picture on every scene load
// and whenever it is enabled.
#pragma once

#include "platform/content/Picture.h"
#include "platform/core/Component.h"
#include "shell/language/Language.h"

namespace vm {

class Image;

class LanguageImageComponent : public Component {
    VM_COMPONENT(LanguageImageComponent, Component)
public:
    static void Describe(TypeBuilder<LanguageImageComponent>& t);

    Ref<Image> mImage;  ///< the Image of the same object, looked up on first use
    Picture ChineseSprite;
    Picture EnglishSprite;

    /// Shows ChineseSprite for Chinese, else EnglishSprite. Without an Image on the object it logs
    /// and shows nothing.
    void ChangLanguage(Language language);

protected:
    /// Panels are built after their scene loaded, so an image would otherwise keep whichever
    /// picture its content gave it.
    void OnEnable() override;
};

}  // namespace vm
