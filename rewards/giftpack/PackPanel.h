// The one-time gift pack of the menu: a rewarded video grants three wardrobe items at once, and
// the claim button is gone for good afterwards.
#pragma once

#include "platform/content/Picture.h"
#include "shell/ui/BasePanel.h"

#include <functional>
#include <string>

namespace vm {

class Button;

class PackPanel : public BasePanel {
    VM_COMPONENT(PackPanel, BasePanel)
public:
    static void Describe(TypeBuilder<PackPanel>& t);

    Ref<Button> closeBtn;
    Ref<Button> getPackBtn;                                ///< the claim; shown while the pack is unclaimed
    Picture itemSprite;                                    ///< the pack's picture in the notice
    std::string SavePackGetState = "VelmoraPackGetState";  ///< 1 once claimed

    void Init() override;
    /// Fade-in with the claim button as the store says, then the general native ad.
    void ShowPanel() override;
    /// Fade-out, then the home ad.
    void HidePanel(std::function<void()> cellBack) override;
    /// Asks for the rewarded video "GetPackItem"; a watched one grants the pack.
    void GetPackReward();
    /// Grants the three items, marks the pack claimed and shows the notice.
    void GetAllReward();

private:
    void Redraw();
};

}  // namespace vm
