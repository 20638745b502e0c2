// A picture in a rectangle: the sprite, its tint, how it fills the rectangle (whole, or a part for
// progress bars and radial timers) and whether it keeps its aspect ratio.
#pragma once

#include "platform/content/Picture.h"
#include "platform/ui/Graphic.h"

namespace vm {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class ImageFillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class Image : public Graphic {
    VM_COMPONENT(Image, Graphic)
public:
    static void Describe(TypeBuilder<Image>& t);

    Picture sprite;
    ImageType type = ImageType::Simple;
    /// How a Filled image shows `fillAmount`.
    ImageFillMethod fillMethod = ImageFillMethod::Radial360;
    /// The edge or corner the fill grows from (per method: 0 left/bottom, 1 right/top, ...).
    int fillOrigin = 0;
    bool fillClockwise = true;
    /// Scale the picture to fit inside the rectangle without stretching it.
    bool preserveAspect = false;

    /// 0..1: the shown part of a Filled image.
    float fillAmount() const { return fillAmount_; }
    /// Clamps to 0..1 (a value that is not a number reads as 0).
    void SetFillAmount(float value);

    /// Sizes the rectangle to the picture's own pixel size with the anchors drawn together at the
    /// lower-left anchor (a RectTransform is added when missing). Does nothing, with a log line, for
    /// a picture without pixels yet.
    void SetNativeSize();

private:
    float fillAmount_ = 1;
};

}  // namespace vm
