// A floating name tag over a remote player: its owner's name, projected above the object. The
// local player's own object shows none. Draws in the GUI pass.
#pragma once

#include "platform/core/Component.h"
#include "platform/gui/GuiStyle.h"

#include <glm/vec3.hpp>
#include <optional>

namespace vm {

class Camera;

class DrawPlayerName : public Component {
    VM_COMPONENT(DrawPlayerName, Component)
public:
    static void Describe(TypeBuilder<DrawPlayerName>& t);

    GuiSkin guiSKin = GuiSkin::Default();
    Ref<GameObject> positionDisplay;  ///< what the tag hangs over; the object itself when unset
    GuiStyle hpStyle;

    /// Where `world` lands on a screen of `width` x `height` seen by `camera`: x and y in pixels
    /// from the bottom left, z the depth in front of the camera.
    static glm::vec3 WorldToScreen(const Camera& camera, glm::vec3 world, int width, int height);
    /// The tag's box for a point projected to `screen` (its top-left corner and size).
    static GuiRect TagRect(glm::vec3 screen, float screenHeight);

protected:
    void Start() override;
    void OnGUI() override;
};

}  // namespace vm
