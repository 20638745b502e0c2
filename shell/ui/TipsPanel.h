// The reward notice: an amount of coins or brawns, or an item's name and picture, with a button
// that confirms it, runs the caller's follow-up once and closes the notice.
#pragma once

#include "platform/content/Picture.h"
#include "shell/ui/BasePanel.h"

#include <functional>
#include <string>
#include <vector>

namespace vm {

class Button;
class Image;
class Text;

class TipsPanel : public BasePanel {
    VM_COMPONENT(TipsPanel, BasePanel)
public:
    static void Describe(TypeBuilder<TipsPanel>& t);
    /// Notice kinds of UpdateContext; every kind other than brawns shows the coin picture.
    static constexpr int kCoins = 1;
    static constexpr int kBrawns = 2;

    Ref<Image> image;
    Ref<Text> countText;
    Ref<Button> getBtn;
    std::vector<Picture> sprites;  ///< 0 the coin picture, 1 the brawn picture

    /// An amount notice: `count` in decimal, the picture of `type`; `cellBack` runs when the
    /// player confirms. A component passing its own work wraps it with vm::Weak.
    void UpdateContext(int type, int count, std::function<void()> cellBack);
    /// An item notice: its name and picture. The follow-up set before stays.
    void UpdateContext(const std::string& name, const Picture& icon);
    /// Shows the brawn picture for type 2, the coin picture for any other, at its own size.
    void GetImg(int type);

    void Init() override;
    /// Fade-in, then the general native ad.
    void ShowPanel() override;

private:
    void OnGet();

    std::function<void()> GetAction;
};

}  // namespace vm
