// The plain data of the retained UI widgets: a text's string, an image's picture and colour, a
// button's click, a scroll area's position, a canvas and its scaler. Layout, raycast and drawing
// build on these.
#pragma once

#include "platform/content/Picture.h"
#include "platform/core/Component.h"
#include "platform/ui/UIEvent.h"

#include <glm/glm.hpp>
#include <string>

namespace vm {

using Color = glm::vec4;

class Text : public Component {
    VM_COMPONENT(Text, Component)
public:
    static void Describe(TypeBuilder<Text>& t);
    std::string text;
    Color color{0, 0, 0, 1};
    int fontSize = 14;
};

class Image : public Component {
    VM_COMPONENT(Image, Component)
public:
    static void Describe(TypeBuilder<Image>& t);
    Picture sprite;
    Color color{1, 1, 1, 1};
};

class Button : public Component {
    VM_COMPONENT(Button, Component)
public:
    static void Describe(TypeBuilder<Button>& t);
    UIEvent onClick;
    bool interactable = true;
    /// A press as the pointer would make it: nothing when not interactable or not active.
    void Click();
};

class ScrollRect : public Component {
    VM_COMPONENT(ScrollRect, Component)
public:
    static void Describe(TypeBuilder<ScrollRect>& t);
    /// 1 is the top, 0 the bottom.
    float verticalNormalizedPosition = 1;
};

class Canvas : public Component {
    VM_COMPONENT(Canvas, Component)
public:
    static void Describe(TypeBuilder<Canvas>& t);
    int sortingOrder = 0;
};

class CanvasScaler : public Component {
    VM_COMPONENT(CanvasScaler, Component)
public:
    static void Describe(TypeBuilder<CanvasScaler>& t);
    glm::vec2 referenceResolution{1280, 720};
    /// 0 matches the screen width, 1 its height.
    float matchWidthOrHeight = 0;
};

}  // namespace vm
