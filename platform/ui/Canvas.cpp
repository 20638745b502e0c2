/*
 * Turns the screen's pixel size into a canvas's logical size and puts root canvases in drawing
 * order. A canvas looks up the scaler on its own object at each call and divides the screen by the
 * factor it returns, so nothing is cached and a resize shows at the next query. With a 1280x720
 * reference and match 0, a 1920x1080 screen gives factor 1.5 and a size of 1280x720.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/RectTransform.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace vm {

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.field("sortingOrder", &Canvas::sortingOrder).field("renderMode", &Canvas::renderMode);
}

bool Canvas::isRootCanvas() const {
    for (const Transform* at = transform().parent(); at; at = at->parent())
        if (at->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::scaleFactor() const {
    if (!screenSpace()) return 1.0f;
    const CanvasScaler* scaler = gameObject().GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.0f;
    const Screen& s = engine().screen();
    return scaler->ScaleFactorFor({static_cast<float>(s.width), static_cast<float>(s.height)});
}

glm::vec2 Canvas::size() const {
    if (!screenSpace()) {
        const RectTransform* rt = gameObject().GetComponent<RectTransform>();
        return rt ? rt->sizeDelta : glm::vec2(0.0f);
    }
    const Screen& s = engine().screen();
    return glm::vec2(static_cast<float>(std::max(s.width, 0)), static_cast<float>(std::max(s.height, 0))) /
           scaleFactor();
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder(Engine& engine) {
    std::vector<Canvas*> roots;
    for (Canvas* c : engine.FindObjectsOfType<Canvas>())
        if (c->enabled() && !c->gameObject().destroying() && c->isRootCanvas()) roots.push_back(c);
    // Pairs compare by their first member, so the render kind outranks sortingOrder: an overlay at
    // -5 has key (1, -5) and still sorts after a camera canvas at 100, key (0, 100).
    const auto key = [](const Canvas* c) {
        return std::pair(c->renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0, c->sortingOrder);
    };
    // Stability matters: canvases with equal keys keep the order in which the engine listed them.
    std::stable_sort(roots.begin(), roots.end(),
                     [&](const Canvas* a, const Canvas* b) { return key(a) < key(b); });
    return roots;
}

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
    t.field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .field("scaleFactor", &CanvasScaler::scaleFactor)
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::ScaleFactorFor(glm::vec2 screen) const {
    // One flag serves both kinds of bad setting, so after the first warning this scaler stays
    // silent, even if a different setting turns bad later.
    const auto unusable = [this](const std::string& what) {
        if (!warned_) log().Warning("CanvasScaler on " + name() + ": " + what + ", scale 1 used");
        warned_ = true;
        return 1.0f;
    };
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        // The negated comparison also catches NaN, which would pass a plain `<= 0` test.
        if (!(scaleFactor > 0) || !std::isfinite(scaleFactor))
            return unusable(fmt::format("scale factor {}", scaleFactor));
        return scaleFactor;
    }
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0))
        return unusable(
            fmt::format("reference resolution ({}, {})", referenceResolution.x, referenceResolution.y));
    if (!(screen.x > 0) || !(screen.y > 0)) return 1.0f;  // a window minimised to nothing; nothing to scale
    const glm::vec2 ratio = screen / referenceResolution;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(ratio.x, ratio.y);
        case ScreenMatchMode::Shrink:
            return std::max(ratio.x, ratio.y);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    const float match = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.0f;
    // Blending logarithms makes doubling and halving cancel out: ratios 2 and 0.5 at match 0.5
    // give logs 1 and -1, blend 0 and factor 1, where a plain average would give 1.25.
    const float logWidth = std::log2(ratio.x);
    const float logHeight = std::log2(ratio.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace vm
