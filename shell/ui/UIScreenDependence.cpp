// Screen-share layout: applied on creation and then every frame unless asked only once.
#include "shell/ui/UIScreenDependence.h"

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "shell/ui/UIRectField.h"

namespace vm {

void UIScreenDependence::Describe(TypeBuilder<UIScreenDependence>& t) {
    // InitialRect and InitialScreen are read through the FieldTraits specialisation in
    // UIRectField.h, so that include has to stay.
    t.field("_rect", &UIScreenDependence::_rect)
        .field("KeepRatioInEdiotr", &UIScreenDependence::KeepRatioInEdiotr)
        .field("CaclulcateOnlyOntStart", &UIScreenDependence::CaclulcateOnlyOntStart)
        .field("InitialRect", &UIScreenDependence::InitialRect)
        .field("InitialScreen", &UIScreenDependence::InitialScreen);
}

// Runs whatever CaclulcateOnlyOntStart says; the flag only stops the calls from Update.
void UIScreenDependence::Awake() { Apply(); }

void UIScreenDependence::Update() {
    if (!CaclulcateOnlyOntStart) Apply();
}

void UIScreenDependence::Apply() {
    if (!_rect) _rect = gameObject().GetComponent<RectTransform>();
    const auto layout = LayoutFor(
        {static_cast<float>(engine().screen().width), static_cast<float>(engine().screen().height)});
    if (!_rect || !layout) {
        // Apply can come here every frame, so warned_ limits the log to one line. Both causes
        // share the flag, and a missing rectangle is the one named when both hold.
        if (!warned_)
            log().Warning(Type().name + " on " + name() +
                          (_rect ? ": designed size " + InitialRect.ToString() + " / screen " +
                                       InitialScreen.ToString() + " is not positive, layout left as it is"
                                 : ": no RectTransform to lay out"));
        warned_ = true;
        return;
    }
    // The layout is worked out from the designed values, not from the element's present ones, so
    // repeating it every frame on the same screen does not make the element drift.
    ApplyScreenLayout(*_rect, *layout);
}

void ApplyScreenLayout(RectTransform& rect, const UIRect& layout) {
    rect.anchoredPosition = layout.position();
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, layout.width);
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, layout.height);
}

}  // namespace vm
