// The press animation of a button, in OutBounce steps that ignore the time scale.
#include "shell/ui/ButtonAnime.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TransformTweens.h"

namespace vm {

void ButtonAnime::Describe(TypeBuilder<ButtonAnime>& t) {
    t.field("Rate", &ButtonAnime::Rate)
        .field("btnTime", &ButtonAnime::btnTime, kSeconds)
        .field("BaseScale", &ButtonAnime::BaseScale);
}

void ButtonAnime::Start() { BaseScale = transform().localScale; }

void ButtonAnime::OnPointerEnter(const PointerEventData&) { ScaleTo(BaseScale * Rate); }
void ButtonAnime::OnPointerDown(const PointerEventData&) { ScaleTo(BaseScale * Rate); }
void ButtonAnime::OnPointerExit(const PointerEventData&) { ScaleTo(BaseScale); }
void ButtonAnime::OnPointerUp(const PointerEventData&) { ScaleTo(BaseScale); }

void ButtonAnime::ScaleTo(glm::vec3 scale) {
    // Two changes at once would fight over the scale; the latest pointer event decides.
    scaling_.Kill();
    scaling_ = DOScale(transform(), scale, btnTime).SetEase(Ease::OutBounce).SetUpdate(true).Ref();
}

}  // namespace vm
