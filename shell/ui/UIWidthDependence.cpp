// Width-dependent layout: the height rule with the axes exchanged.
#include "shell/ui/UIWidthDependence.h"

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "shell/ui/UIHightDependence.h"
#include "shell/ui/UIRectField.h"

namespace vm {

namespace {
UIRect Swapped(const UIRect& r) { return {r.y, r.x, r.height, r.width}; }
}  // namespace

void UIWidthDependence::Describe(TypeBuilder<UIWidthDependence>& t) {
    t.field("_rect", &UIWidthDependence::_rect)
        .field("KeepRatioInEdiotr", &UIWidthDependence::KeepRatioInEdiotr)
        .field("CaclulcateOnlyOntStart", &UIWidthDependence::CaclulcateOnlyOntStart)
        .field("InitialRect", &UIWidthDependence::InitialRect)
        .field("InitialScreen", &UIWidthDependence::InitialScreen);
}

std::optional<UIRect> UIWidthDependence::Layout(const UIRect& initialRect, const UIRect& initialScreen,
                                                glm::vec2 screen) {
    const auto swapped =
        UIHightDependence::Layout(Swapped(initialRect), Swapped(initialScreen), {screen.y, screen.x});
    if (!swapped) return std::nullopt;
    return Swapped(*swapped);
}

void UIWidthDependence::Awake() { Apply(); }

void UIWidthDependence::Update() {
    if (!CaclulcateOnlyOntStart) Apply();
}

void UIWidthDependence::Apply() {
    if (!_rect) _rect = gameObject().GetComponent<RectTransform>();
    const auto layout =
        Layout(InitialRect, InitialScreen,
               {static_cast<float>(engine().screen().width), static_cast<float>(engine().screen().height)});
    if (!_rect || !layout) {
        if (!warned_)
            log().Warning("UIWidthDependence on " + name() +
                          (_rect ? ": designed size " + InitialRect.ToString() + " / screen " +
                                       InitialScreen.ToString() + " is not positive, layout left as it is"
                                 : ": no RectTransform to lay out"));
        warned_ = true;
        return;
    }
    ApplyScreenLayout(*_rect, *layout);
}

}  // namespace vm
