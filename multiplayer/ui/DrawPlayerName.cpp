/*
 * Hangs the owner's name over a remote player's object. Start prepares the text style and renames
 * the scene object after its owner; each OnGUI pass then projects the anchor point with
 * WorldToScreen and gives the result to TagRect. The two measure height differently: the
 * projection counts up from the bottom edge, the box down from the top.
 */
#include "multiplayer/ui/DrawPlayerName.h"

#include "multiplayer/net/NetworkedObject.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/gui/Gui.h"
#include "platform/render/RenderList.h"

#include <algorithm>
#include <glm/glm.hpp>

namespace vm {

void DrawPlayerName::Describe(TypeBuilder<DrawPlayerName>& t) {
    t.field("guiSKin", &DrawPlayerName::guiSKin).field("positionDisplay", &DrawPlayerName::positionDisplay);
}

void DrawPlayerName::Start() {
    hpStyle = GuiStyle{};
    hpStyle.fontSize = guiSKin.label.fontSize;
    hpStyle.textColor = {1, 1, 1, 1};
    hpStyle.alignment = TextAnchor::MiddleCenter;
    if (const NetworkedObject* view = NetworkedObject::Of(gameObject()))
        if (std::string owner = view->ownerName(); !owner.empty()) gameObject().name = std::move(owner);
}

glm::vec3 DrawPlayerName::WorldToScreen(const Camera& camera, glm::vec3 world, int width, int height) {
    const CameraView v = RenderList::ViewOf(camera, width, height);
    const glm::vec4 clip = v.projection * v.view * glm::vec4(world, 1.0f);
    const float depth = glm::dot(world - v.position, v.forward);
    // Such a point can't be divided through, so it gets the corner position and its depth.
    if (clip.w == 0.0f) return {0, 0, depth};
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x + 1) * 0.5f * static_cast<float>(width), (ndc.y + 1) * 0.5f * static_cast<float>(height),
            depth};
}

// On a screen 600 high, a point at (400, 300) with depth 10 gives left 300 and top 600 - 300 - 5 -
// 30 = 265.
GuiRect DrawPlayerName::TagRect(glm::vec3 screen, float screenHeight) {
    // A far player's tag rises with its distance, but never more than 50 pixels.
    return {screen.x - 100, screenHeight - screen.y - 5 - std::min(3 * screen.z, 50.0f), 200, 30};
}

void DrawPlayerName::OnGUI() {
    const NetworkedObject* view = NetworkedObject::Of(gameObject());
    if (!view || view->isLocal) return;
    Gui& gui = Gui::Of(engine());
    gui.SetSkin(guiSKin);
    gui.depth = 2;
    gui.color = {0.1f, 0.9f, 0.5f, 1};
    const Camera* camera = Camera::main(engine());
    if (!camera) return;
    const GameObject& over = positionDisplay ? *positionDisplay : gameObject();
    const int w = engine().screen().width;
    const int h = engine().screen().height;
    const glm::vec3 at = WorldToScreen(*camera, over.transform().position(), w, h);
    // A point behind the camera still projects to plausible pixels, so depth has to decide; the
    // negated test also turns away NaN.
    if (!(at.z > 0)) return;
    gui.Box(TagRect(at, static_cast<float>(h)), view->ownerName(), &hpStyle);
}

}  // namespace vm
