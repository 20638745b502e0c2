// The full native ad, drawn by the game in its own canvas from the record the native side sends.
// Its canvas follows the screen: landscape 1024 x 576 matched by height, portrait by width.
#pragma once

#include "bridge/ads/NativeAdView.h"

namespace vm {

class ADCanvasInfo : public NativeAdView {
    VM_COMPONENT(ADCanvasInfo, NativeAdView)
public:
    static void Describe(TypeBuilder<ADCanvasInfo>& t);

    /// Kept across scene loads (set where one view serves the whole game); a second kept view is
    /// removed, so the native side always reaches the same one.
    bool keepAcrossScenes = false;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace vm
