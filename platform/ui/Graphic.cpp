/*
 * Registers the fields that drawn elements share and looks up the sibling RectTransform afresh on
 * each call.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Fields.h"
#include "platform/ui/RectTransform.h"

namespace vm {

void Graphic::Describe(TypeBuilder<Graphic>& t) {
    t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

}  // namespace vm
