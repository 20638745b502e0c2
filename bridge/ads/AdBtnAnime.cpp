#include "bridge/ads/AdBtnAnime.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweener.h"

namespace vm {

void AdBtnAnime::Describe(TypeBuilder<AdBtnAnime>& t) {
    t.field("fadeTime", &AdBtnAnime::fadeTime, kSeconds);
}

void AdBtnAnime::Start() {
    // The tween belongs to the transform's object, so it dies with the button.
    DORotate(transform(), kSwingDegrees, fadeTime)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo)
        .SetUpdate(true);
}

}  // namespace vm
