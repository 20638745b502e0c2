// A group setting over a whole UI subtree: its alpha (multiplied down the hierarchy), whether its
// elements take interaction and whether they are hit by the UI raycast.
#pragma once

#include "platform/core/Component.h"

namespace vm {

class CanvasGroup;

/// What the enabled groups on an object and above it say together.
struct CanvasGroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    /// Adds one group below the ones already applied (or, ignoring its parents, replaces them).
    void Apply(const CanvasGroup& group);
};

class CanvasGroup : public Component {
    VM_COMPONENT(CanvasGroup, Component)
public:
    static void Describe(TypeBuilder<CanvasGroup>& t);

    /// 0..1 (values outside are clamped where used). Alpha 0 hides but still blocks raycasts.
    float alpha = 1;
    bool interactable = true;
    /// False lets the raycast pass through the group's elements to whatever is below.
    bool blocksRaycasts = true;
    /// True: the groups above this one have no say in its subtree.
    bool ignoreParentGroups = false;

    /// The combined state of the enabled groups on `object` and its ancestors.
    static CanvasGroupState StateOf(const GameObject& object);
    static float EffectiveAlpha(const GameObject& object) { return StateOf(object).alpha; }
    static bool AllowsInteraction(const GameObject& object) { return StateOf(object).interactable; }
};

}  // namespace vm
