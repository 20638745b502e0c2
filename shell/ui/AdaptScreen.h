// The horizontal safe-area inset of a rectangle that is not a panel, from the channel record; and
// the inset rule itself, which every panel applies to its content frame too.
#pragma once

#include "platform/core/Component.h"

namespace vm {

class Log;
class RectTransform;

class AdaptScreen : public Component {
    VM_COMPONENT(AdaptScreen, Component)
public:
    static void Describe(TypeBuilder<AdaptScreen>& t);

    Ref<RectTransform> formTransForm;  ///< the rectangle that is inset
    int hight = 0;                     ///< vertical inset; the landscape rule leaves it at 0
    int width = 0;                     ///< last applied horizontal inset in pixels

    /// Most of the width an inset may take on each side.
    static constexpr float kMaxInsetShare = 0.125f;

    /// The inset of `frame` for a channel's `safeSize`: a negative size (a malformed record)
    /// counts as 0, and one above kMaxInsetShare of the width the frame sits in (its parent's
    /// rectangle, else the screen) as that share, each with a log line.
    static int SafeInset(int safeSize, const RectTransform* frame, Log& log);
    /// Insets `frame` by `inset` on the left and on the right: lower-left offset (inset, 0),
    /// upper-right offset (-inset, 0); it keeps its full height.
    static void InsetHorizontally(RectTransform& frame, int inset);

protected:
    /// Asks the native side for the channel record and insets the frame when it comes.
    void Start() override;

private:
    void ApplySafeArea(int safeSize);

    bool IsPortrait = false;  // the safe-area rule always uses its landscape form
};

}  // namespace vm
