// A label: its string, colour, font size and alignment inside its rectangle.
#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace vm {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
    VM_COMPONENT(Text, Graphic)
public:
    static void Describe(TypeBuilder<Text>& t);
    Text() { color = Color(0, 0, 0, 1); }

    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

}  // namespace vm
