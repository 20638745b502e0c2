// Draws the retained UI (images, texts, their canvas-group alpha, canvas scaling) with Dear ImGui's
// draw lists, bottom first as the UI layout lists them. Geometry helpers are free functions so tests
// can check them without a window.
#pragma once

#include "platform/content/Picture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <imgui.h>

#include <glm/glm.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace vm {

class Engine;
class FontLibrary;
struct CameraView;

/// One line of a laid-out text: bytes [begin, end) of the string and its width in pixels.
struct TextLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0;
};

/// Breaks `text` into lines no wider than `maxWidth` pixels at `pixelSize`: at line breaks, at
/// spaces, and between any two CJK characters (a word wider than the line is cut where it must).
std::vector<TextLine> LayoutText(const ImFont& font, float pixelSize, std::string_view text, float maxWidth);

/// The part of a Filled image's unit square [0, 1]^2 (x right, y up) that shows `amount`: a
/// polygon, convex for the bar fills and star-shaped around its first point for radial fills.
/// Empty when nothing shows.
std::vector<glm::vec2> FillShape(ImageFillMethod method, int origin, bool clockwise, float amount);

class UiDrawer {
public:
    /// The texture id of decoded pixels (the renderer uploads and caches them).
    using TextureFor = std::function<ImTextureID(const std::shared_ptr<const Texture>&)>;

    /// `solid`: the texture that flat-coloured fills are drawn with (a white texel at uv 0.5, 0.5);
    /// null draws them with the font atlas's white pixel.
    UiDrawer(FontLibrary& fonts, TextureFor textures, ImTextureID solid = nullptr);

    /// Draws every graphic of `engine`'s UI into `list` for a `width` x `height` pixel screen.
    /// World-space canvases are projected through `camera` (skipped without one).
    void Draw(Engine& engine, ImDrawList& list, int width, int height, const CameraView* camera);

    struct Counts {
        int images = 0;
        int texts = 0;
    };
    /// What the latest Draw drew.
    Counts counts() const { return counts_; }

private:
    /// Screen points of the element's corners (ImGui space, y down): lower-left, upper-left,
    /// upper-right, lower-right of its rectangle.
    using Quad = std::array<ImVec2, 4>;
    void DrawImage(Engine& engine, ImDrawList& list, const Image& image, const Quad& q, float alpha);
    void DrawText(ImDrawList& list, const Text& text, const Quad& q, float pixelsPerUnit, float alpha);

    FontLibrary& fonts_;
    TextureFor textures_;
    ImTextureID solid_;
    Counts counts_;
};

}  // namespace vm
