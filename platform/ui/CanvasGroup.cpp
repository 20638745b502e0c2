/*
 * Folds the enabled canvas groups from the topmost ancestor down to an object into one state:
 * alphas multiply, while each flag stays true only if every group counted allows it.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/Fields.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vm {

void CanvasGroupState::Apply(const CanvasGroup& group) {
    // A NaN or infinite alpha counts as opaque, so it can't spread through the product to
    // everything below.
    const float a = std::isfinite(group.alpha) ? std::clamp(group.alpha, 0.0f, 1.0f) : 1.0f;
    // Replacing the whole state drops what the ancestors gave, which works only because they were
    // applied first: alphas 0.5, then 0.8 with this flag, give 0.8 instead of 0.4.
    if (group.ignoreParentGroups) {
        *this = {a, group.interactable, group.blocksRaycasts};
        return;
    }
    alpha *= a;
    interactable = interactable && group.interactable;
    blocksRaycasts = blocksRaycasts && group.blocksRaycasts;
}

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

CanvasGroupState CanvasGroup::StateOf(const GameObject& object) {
    // Applied from the top down, as the drawing pass meets them, so both agree.
    std::vector<const GameObject*> chain;
    for (const Transform* at = &object.transform(); at; at = at->parent()) chain.push_back(&at->gameObject());
    CanvasGroupState state;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const CanvasGroup* g : (*it)->GetComponents<CanvasGroup>())
            if (g->enabled()) state.Apply(*g);
    return state;
}

}  // namespace vm
