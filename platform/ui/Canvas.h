// The root of a UI tree and its scaler: which canvases draw over which, and the logical size of a
// screen-space canvas, scaled from the screen so that layouts made for one resolution fit others.
#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

#include <vector>

namespace vm {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component {
    VM_COMPONENT(Canvas, Component)
public:
    static void Describe(TypeBuilder<Canvas>& t);
    /// Higher draws on top (between root canvases of the same render kind).
    int sortingOrder = 0;
    /// Screen-space canvases cover the screen and take pointer input; a world-space canvas is a
    /// rectangle in the scene (its RectTransform's sizeDelta and pivot) and does not.
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;

    bool screenSpace() const { return renderMode != RenderMode::WorldSpace; }
    /// No canvas on any ancestor: this canvas lays out its tree and sorts it.
    bool isRootCanvas() const;
    /// Canvas units to screen pixels: its enabled CanvasScaler's factor, else 1.
    float scaleFactor() const;
    /// The logical size in canvas units: screen pixels over the scale factor (screen space), or
    /// the size of its own rectangle (world space).
    glm::vec2 size() const;

    /// Active, enabled root canvases, bottom first: world and camera canvases under overlays, then
    /// by sortingOrder, then in creation order.
    static std::vector<Canvas*> RootCanvasesInDrawOrder(Engine& engine);
};

class CanvasScaler : public Component {
    VM_COMPONENT(CanvasScaler, Component)
public:
    static void Describe(TypeBuilder<CanvasScaler>& t);
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    /// A scaler in content exists to scale with the screen, so that is the default.
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    /// The factor of ConstantPixelSize.
    float scaleFactor = 1;
    glm::vec2 referenceResolution{1280, 720};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// 0 matches the screen width, 1 its height; between, a blend in log space (clamped to 0..1).
    float matchWidthOrHeight = 0;

    /// The factor for a screen of `screen` pixels: 2^lerp(log2(w / refW), log2(h / refH), match)
    /// when matching; Expand takes the smaller ratio, Shrink the larger. A reference or screen
    /// that is not positive gives 1 (logged once).
    float ScaleFactorFor(glm::vec2 screen) const;

private:
    mutable bool warned_ = false;
};

}  // namespace vm
