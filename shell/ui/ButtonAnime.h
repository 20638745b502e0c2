// The press animation of a button: it swells while the pointer is over it or presses it and
// settles back when the pointer leaves or lets go, on real time.
#pragma once

#include "platform/core/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/PointerHandlers.h"

#include <glm/vec3.hpp>

namespace vm {

class ButtonAnime : public Component,
                    public PointerEnterHandler,
                    public PointerExitHandler,
                    public PointerDownHandler,
                    public PointerUpHandler {
    VM_COMPONENT(ButtonAnime, Component)
public:
    static void Describe(TypeBuilder<ButtonAnime>& t);

    float Rate = 1.15f;         ///< scale factor while hovered or pressed
    float btnTime = 0.25f;      ///< seconds of each change
    glm::vec3 BaseScale{1.0f};  ///< the button's scale when it started

    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    void Start() override;

private:
    void ScaleTo(glm::vec3 scale);

    TweenRef scaling_;  // the change under way; a new one replaces it
};

}  // namespace vm
