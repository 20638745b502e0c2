// The nine-grid's box covers and prize pictures.
#include "rewards/ninegrid/GirdItem.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Image.h"
#include "rewards/ninegrid/GirdPanel.h"

namespace vm {

// Puts a box on screen in the state GirdPanel read for it: the cover is switched on or off, and
// the picture sits at scale 0 or grows to 1. The panel sets `state`, and a picture's `type`,
// before calling in, because InitItem reads both. During a draw it switches the cover itself and
// calls only ShowImg.
void GirdItem::Describe(TypeBuilder<GirdItem>& t) {
    t.field("id", &GirdItem::id).field("state", &GirdItem::state).field("box", &GirdItem::box);
}

void GirdItem::UpdateState(int value) {
    state = value;
    if (value != 0 && value != 1) return;
    if (GameObject* cover = box.get())
        cover->SetActive(value == 0);
    else
        log().Warning("GirdItem " + std::to_string(id) + ": no box cover to show or hide");
}

void GirdImg::Describe(TypeBuilder<GirdImg>& t) {
    t.field("id", &GirdImg::id).field("type", &GirdImg::type).field("state", &GirdImg::state);
}

void GirdImg::InitItem() {
    reward = gameObject().GetComponent<Image>();
    if (Image* picture = reward.get()) {
        if (const GirdPanel* panel = gameObject().GetComponentInParent<GirdPanel>())
            picture->sprite = panel->GetImg(type);
    } else {
        log().Warning("GirdImg " + std::to_string(id) +
                      ": no Image on its object; the prize shows no picture");
    }
    // Zero must be set before ShowImg, which grows from the current scale; with state 0 the
    // picture stays at zero size.
    transform().localScale = glm::vec3(0.0f);
    if (state == 1) ShowImg();
}

void GirdImg::ShowImg() { DOScale(transform(), 1.0f, kGrowSeconds).SetUpdate(true); }

}  // namespace vm
