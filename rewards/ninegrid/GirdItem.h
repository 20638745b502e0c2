// The nine-grid's two pieces per box: the cover that hides a prize, and the prize picture below
// it that grows in once the prize is drawn.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vm {

class GameObject;
class Image;

/// One box cover. `id` is the prize it hides.
class GirdItem : public Component {
    VM_COMPONENT(GirdItem, Component)
public:
    static void Describe(TypeBuilder<GirdItem>& t);

    int id = 0;
    int state = 0;  ///< 1 drawn (cover hidden), 0 covered
    Ref<GameObject> box;

    /// Stores `value`; 1 hides the cover, 0 shows it, any other value changes nothing else.
    void UpdateState(int value);
    void InitItem() { UpdateState(state); }
};

/// One prize picture. Its picture follows the kind of prize `id`.
class GirdImg : public Component {
    VM_COMPONENT(GirdImg, Component)
public:
    static void Describe(TypeBuilder<GirdImg>& t);
    static constexpr float kGrowSeconds = 1.0f;

    int id = 0;
    int type = 1;  ///< prize kind: 1 coins, 2 brawns
    int state = 0;
    Ref<Image> reward;

    /// Takes its own picture, shows the prize kind's picture at scale 0 and, for a drawn prize,
    /// grows it in.
    void InitItem();
    /// Grows the picture from its scale to full size in kGrowSeconds of real time.
    void ShowImg();
};

}  // namespace vm
