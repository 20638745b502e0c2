// The full privacy text, fetched from the native side and shown in a scrolling view.
#pragma once

#include "platform/core/Component.h"

namespace vm {

class ScrollRect;
class Text;

class JPPDetails : public Component {
    VM_COMPONENT(JPPDetails, Component)
public:
    static void Describe(TypeBuilder<JPPDetails>& t);

    Ref<Text> contetText;
    Ref<GameObject> View;
    Ref<ScrollRect> scrollView;

    void show();
    void hide();

private:
    void OnText(const std::string& text);
};

}  // namespace vm
