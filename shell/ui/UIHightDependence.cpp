// Height-dependent layout: applied on creation and then every frame unless asked only once.
#include "shell/ui/UIHightDependence.h"

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "shell/ui/UIRectField.h"

#include <cmath>

namespace vm {

namespace {
bool Positive(float v) { return std::isfinite(v) && v > 0; }
}  // namespace

void UIHightDependence::Describe(TypeBuilder<UIHightDependence>& t) {
    t.field("_rect", &UIHightDependence::_rect)
        .field("KeepRatioInEdiotr", &UIHightDependence::KeepRatioInEdiotr)
        .field("CaclulcateOnlyOntStart", &UIHightDependence::CaclulcateOnlyOntStart)
        .field("InitialRect", &UIHightDependence::InitialRect)
        .field("InitialScreen", &UIHightDependence::InitialScreen);
}

std::optional<UIRect> UIHightDependence::Layout(const UIRect& initialRect, const UIRect& initialScreen,
                                                glm::vec2 screen) {
    if (!Positive(initialRect.width) || !Positive(initialRect.height) || !Positive(initialScreen.height))
        return std::nullopt;
    const float ratio = initialScreen.height / initialRect.height;  // screen heights per element height
    const float aspect = initialRect.height / initialRect.width;
    const float height = screen.y / ratio;
    const float width = height / aspect;
    return UIRect{width * initialRect.x / initialRect.width, height * initialRect.y / initialRect.height,
                  width, height};
}

void UIHightDependence::Awake() { Apply(); }

void UIHightDependence::Update() {
    if (!CaclulcateOnlyOntStart) Apply();
}

void UIHightDependence::Apply() {
    if (!_rect) _rect = gameObject().GetComponent<RectTransform>();
    const auto layout =
        Layout(InitialRect, InitialScreen,
               {static_cast<float>(engine().screen().width), static_cast<float>(engine().screen().height)});
    if (!_rect || !layout) {
        if (!warned_)
            log().Warning("UIHightDependence on " + name() +
                          (_rect ? ": designed size " + InitialRect.ToString() + " / screen " +
                                       InitialScreen.ToString() + " is not positive, layout left as it is"
                                 : ": no RectTransform to lay out"));
        warned_ = true;
        return;
    }
    ApplyScreenLayout(*_rect, *layout);
}

void ApplyScreenLayout(RectTransform& rect, const UIRect& layout) {
    rect.anchoredPosition = layout.position();
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, layout.width);
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, layout.height);
}

}  // namespace vm
