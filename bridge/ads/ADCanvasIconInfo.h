// The icon ad: a small native ad the record places at a screen edge or corner, either as a
// card (the full view's parts) or as a single icon picture (icon type 1).
#pragma once

#include "bridge/ads/NativeAdView.h"

#include <glm/vec2.hpp>

namespace vm {

class ADCanvasIconInfo : public NativeAdView {
    VM_COMPONENT(ADCanvasIconInfo, NativeAdView)
public:
    static void Describe(TypeBuilder<ADCanvasIconInfo>& t);

    /// The icon type that shows the single icon picture instead of the card.
    static constexpr int kMiniIconType = 1;

    Ref<GameObject> Icon_NativeGroup;  ///< the card
    Ref<GameObject> Icon_miniAD;       ///< the single icon
    Ref<Image> Icon_miniAdImage;
    Ref<Image> Icon_miniAdCloseBtn;
    Ref<Image> Icon_miniAdCloseIcon;
    bool keepAcrossScenes = false;  ///< as ADCanvasInfo's
    /// The icon root's size, canvas units, while the single icon shows (the card keeps the size
    /// the template gives the root).
    glm::vec2 miniSize{60, 60};

    /// Shows or hides the icon root.
    void setIconShow(bool show);

    struct Placement {
        glm::vec2 anchor{0.5f, 0.5f};
        glm::vec2 position{0, 0};
    };
    /// Where an icon of half size (hw, hh) sits for `icon` on a screen of `screen` pixels.
    static Placement PlaceIcon(const TVKIconAd& icon, glm::vec2 half, glm::vec2 screen);

protected:
    const char* reportPrefix() const override { return "icon_"; }
    void Place(const TVKNaviteAdData& record) override;
    bool DrawPictures(const TVKNaviteAdData& record, const TVKNaviteAdItem& item) override;
    void ResetExtra() override;
    void Awake() override;
    void OnDestroy() override;

private:
    glm::vec2 cardSize_{0, 0};  // the root's size in the template
    bool cardSizeKnown_ = false;
};

}  // namespace vm
