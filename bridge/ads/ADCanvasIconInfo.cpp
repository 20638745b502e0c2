/*
 * Draws an icon ad either as the inherited card or as one picture, then positions its root on the
 * screen. DrawPictures picks the form from the record's icon type and gives the root the matching
 * size. Place reads that size back to work out the offset from the edge, so it fits the current
 * form only after DrawPictures has run. Between ads, ResetExtra clears the parts that belong to
 * the single icon, which the base class does not know.
 */
#include "bridge/ads/ADCanvasIconInfo.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace vm {

void ADCanvasIconInfo::Describe(TypeBuilder<ADCanvasIconInfo>& t) {
    // The keys of inherited members carry an Icon_ prefix that the members lack, so the key
    // Icon_NativeAd fills NativeAd. A key has to match the saved data, not the C++ name.
    t.field("Icon_NativeAd", &ADCanvasIconInfo::NativeAd)
        .field("Icon_AdImageGroup", &ADCanvasIconInfo::AdImageGroup)
        .field("Icon_AdImage", &ADCanvasIconInfo::AdImage)
        .field("Icon_AdTextGroup", &ADCanvasIconInfo::AdTextGroup)
        .field("Icon_AdSmallGroup", &ADCanvasIconInfo::AdSmallGroup)
        .field("Icon_AdSmallImage", &ADCanvasIconInfo::AdSmallImage)
        .field("Icon_AdThreeGroup", &ADCanvasIconInfo::AdThreeGroup)
        .field("Icon_AdThreeImages", &ADCanvasIconInfo::AdThreeImages)
        .field("Icon_AdVideoGroup", &ADCanvasIconInfo::AdVideoGroup)
        .field("Icon_Advideo", &ADCanvasIconInfo::Advideo)
        .field("Icon_AdCloseBtn", &ADCanvasIconInfo::AdCloseBtn)
        .field("Icon_AdCloseIcon", &ADCanvasIconInfo::AdCloseIcon)
        .field("Icon_AdBtn", &ADCanvasIconInfo::AdBtn)
        .field("Icon_AdBtnText", &ADCanvasIconInfo::AdBtnText)
        .field("Icon_AdSourceText", &ADCanvasIconInfo::AdSourceText)
        .field("Icon_AdTitle", &ADCanvasIconInfo::AdTitle)
        .field("Icon_num", &ADCanvasIconInfo::num)
        .field("Icon_NativeGroup", &ADCanvasIconInfo::Icon_NativeGroup)
        .field("Icon_miniAD", &ADCanvasIconInfo::Icon_miniAD)
        .field("Icon_miniAdImage", &ADCanvasIconInfo::Icon_miniAdImage)
        .field("Icon_miniAdCloseBtn", &ADCanvasIconInfo::Icon_miniAdCloseBtn)
        .field("Icon_miniAdCloseIcon", &ADCanvasIconInfo::Icon_miniAdCloseIcon)
        .field("keepAcrossScenes", &ADCanvasIconInfo::keepAcrossScenes)
        .field("miniSize", &ADCanvasIconInfo::miniSize);
    t.op("setIconShow", &ADCanvasIconInfo::setIconShow);
}

void ADCanvasIconInfo::Awake() {
    if (keepAcrossScenes) KeepFirstAcrossScenes(*this);
}

void ADCanvasIconInfo::OnDestroy() {
    // The override replaces the base version, so the base teardown has to be called explicitly.
    // ForgetKept runs whether or not keepAcrossScenes was set.
    NativeAdView::OnDestroy();
    ForgetKept(*this);
}

void ADCanvasIconInfo::setIconShow(bool show) {
    if (NativeAd) NativeAd->SetActive(show);
}

void ADCanvasIconInfo::ResetExtra() {
    if (Icon_miniAD) Icon_miniAD->SetActive(false);
    // The old picture is dropped too, so the next single icon does not show the previous ad while
    // its own picture downloads.
    if (Icon_miniAdImage) Icon_miniAdImage->sprite = Picture{};
}

bool ADCanvasIconInfo::DrawPictures(const TVKNaviteAdData& record, const TVKNaviteAdItem& item) {
    const bool mini = record.icon.type == kMiniIconType;
    if (Icon_NativeGroup) Icon_NativeGroup->SetActive(!mini);
    if (RectTransform* rect = NativeAd ? NativeAd->GetComponent<RectTransform>() : nullptr) {
        // The card size is read once, before the root is first resized. Reading it again after a
        // single icon had been shown would pick up miniSize, and the card would stay at that size.
        if (!cardSizeKnown_) {
            cardSize_ = rect->sizeDelta;
            cardSizeKnown_ = true;
        }
        rect->sizeDelta = mini ? miniSize : cardSize_;
    }
    if (!mini) return NativeAdView::DrawPictures(record, item);
    // The icon URL comes first, then the first entry of the picture list. With neither, the middle
    // case yields the empty item.icon, so the reference always binds to a string owned by the item
    // and the list is never indexed while empty.
    const std::string& url = !item.icon.empty()        ? item.icon
                             : item.imgUrlList.empty() ? item.icon
                                                       : item.imgUrlList[0];
    if (url.empty()) {
        log().Warning("icon_native ad " + item.adId + " has no icon picture URL: not shown");
        // Returning false reports that nothing was drawn; the single icon has not been activated
        // at this point.
        return false;
    }
    if (Icon_miniAD) Icon_miniAD->SetActive(true);
    Download(url, Icon_miniAdImage);
    return true;
}

// Turns an edge name and a distance into an anchor and the offset of the icon's centre. With
// half.x 30 and horizontal_num 10, "left" gives anchor 0 and x 40, "right" gives anchor 1 and x
// -40: a gap of 10 either way. Any other word anchors to the middle, where the number is a plain
// shift, here x 10.
ADCanvasIconInfo::Placement ADCanvasIconInfo::PlaceIcon(const TVKIconAd& icon, glm::vec2 half,
                                                        glm::vec2 screen) {
    Placement p;
    const auto h = static_cast<float>(icon.horizontal_num);
    const auto v = static_cast<float>(icon.vertical_num);
    if (icon.horizontal == "left") {
        p.anchor.x = 0;
        p.position.x = half.x + h;
    } else if (icon.horizontal == "right") {
        p.anchor.x = 1;
        p.position.x = -(half.x + h);
    } else {
        p.anchor.x = 0.5f;
        p.position.x = h;
    }
    // The y axis points up, so the top edge is anchor 1 and its offset is negative, while the
    // bottom edge is anchor 0 with a positive one.
    if (icon.vertical == "top") {
        p.anchor.y = 1;
        p.position.y = -(half.y + v);
    } else if (icon.vertical == "bottom") {
        p.anchor.y = 0;
        p.position.y = half.y + v;
    } else {
        p.anchor.y = 0.5f;
        p.position.y = v;
    }
    // The lower limit of 0 keeps the bounds in order, as std::clamp requires. A screen 1080 wide
    // with half.x 30 allows x from -1050 to 1050; an icon whose half size exceeds the screen gets
    // offset 0.
    const float maxX = std::max(0.0f, screen.x - half.x);
    const float maxY = std::max(0.0f, screen.y - half.y);
    p.position.x = std::clamp(p.position.x, -maxX, maxX);
    p.position.y = std::clamp(p.position.y, -maxY, maxY);
    return p;
}

void ADCanvasIconInfo::Place(const TVKNaviteAdData& record) {
    if (!NativeAd) return;
    RectTransform* rect = NativeAd->GetComponent<RectTransform>();
    if (!rect) return;
    const glm::vec2 half = glm::abs(rect->sizeDelta) * 0.5f;
    const Screen& screen = engine().screen();
    const Placement p =
        PlaceIcon(record.icon, half, {static_cast<float>(screen.width), static_cast<float>(screen.height)});
    rect->anchorMin = rect->anchorMax = p.anchor;
    // With the pivot in the middle, anchoredPosition is the icon's centre, which the half sizes
    // added in PlaceIcon rely on.
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = p.position;
}

}  // namespace vm
