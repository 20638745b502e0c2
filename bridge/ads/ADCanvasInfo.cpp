/*
 * Adds two things to the native ad view: an option to survive scene loads and a canvas scale that
 * suits the screen's orientation. Awake and OnDestroy form a pair around the kept view, while
 * Start sets the scale once, so a later change of the screen's size is not followed here.
 */
#include "bridge/ads/ADCanvasInfo.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Widgets.h"

namespace vm {

void ADCanvasInfo::Describe(TypeBuilder<ADCanvasInfo>& t) {
    t.field("NativeAd", &ADCanvasInfo::NativeAd)
        .field("AdImageGroup", &ADCanvasInfo::AdImageGroup)
        .field("AdImage", &ADCanvasInfo::AdImage)
        .field("AdTextGroup", &ADCanvasInfo::AdTextGroup)
        .field("AdSmallGroup", &ADCanvasInfo::AdSmallGroup)
        .field("AdSmallImage", &ADCanvasInfo::AdSmallImage)
        .field("AdThreeGroup", &ADCanvasInfo::AdThreeGroup)
        .field("AdThreeImages", &ADCanvasInfo::AdThreeImages)
        .field("AdVideoGroup", &ADCanvasInfo::AdVideoGroup)
        .field("Advideo", &ADCanvasInfo::Advideo)
        .field("AdCloseBtn", &ADCanvasInfo::AdCloseBtn)
        .field("AdCloseIcon", &ADCanvasInfo::AdCloseIcon)
        .field("AdBtn", &ADCanvasInfo::AdBtn)
        .field("AdBtnText", &ADCanvasInfo::AdBtnText)
        .field("AdSourceText", &ADCanvasInfo::AdSourceText)
        .field("AdTitle", &ADCanvasInfo::AdTitle)
        .field("keepAcrossScenes", &ADCanvasInfo::keepAcrossScenes);
}

void ADCanvasInfo::Awake() {
    if (keepAcrossScenes) KeepFirstAcrossScenes(*this);
}

void ADCanvasInfo::Start() {
    CanvasScaler* scaler = gameObject().GetComponent<CanvasScaler>();
    if (!scaler) return;
    const Screen& screen = engine().screen();
    const bool landscape = screen.width > screen.height;
    // A match value of 1 scales by height and 0 by width. A 1920 x 1080 screen is landscape and
    // scales by 1080 / 576 = 1.875; a square screen counts as portrait.
    scaler->matchWidthOrHeight = landscape ? 1.0f : 0.0f;
    scaler->referenceResolution = landscape ? glm::vec2{1024, 576} : glm::vec2{576, 1024};
}

void ADCanvasInfo::OnDestroy() {
    // The base teardown must be called by hand, since this override hides it; the view is then
    // dropped from the kept ones.
    NativeAdView::OnDestroy();
    ForgetKept(*this);
}

}  // namespace vm
