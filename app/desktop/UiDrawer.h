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
#include <string>
#include <string_view>
#include <vector>

namespace vm {

class Engine;
class FontLibrary;
class GameObject;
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

/// Fills the rectangle `lo`..`hi` with `corners` rounded by `rounding` pixels (clamped as ImGui's
/// AddRectFilled clamps it, its corner points the same), without an anti-aliased fringe. ImGui fans
/// a rounded box out of one corner into long slivers; a software rasteriser shades every 4 x 4 block
/// a triangle's edge crosses, so slivers cost it many times their area. Here the box is a band
/// through the middle, one down each side and a small fan in each corner: few, compact triangles,
/// and a middle large enough to cover whole tiles.
void AddRoundedFill(ImDrawList& list, ImVec2 lo, ImVec2 hi, ImU32 col, float rounding,
                    ImDrawFlags corners = ImDrawFlags_RoundCornersAll);

/// The corner radius ImGui's AddRectFilled gives a `lo`..`hi` box asked for `rounding` at `corners`.
float RoundingOf(ImVec2 lo, ImVec2 hi, float rounding, ImDrawFlags corners);

/// A box whose bottom corners are rounded by `radius`, seen from `straightTop` down: it covers
/// `left`..`right` from there to its corners, and round them to `bottom`.
struct BottomBox {
    float left = 0, right = 0;
    float straightTop = 0;
    float bottom = 0;
    float radius = 0;
};

/// Fills what `outer` covers from `top` down and `inner` leaves showing: a shadow or a lip seen
/// round the face that hides the rest of it, drawn where it shows instead of under the face (a
/// software renderer pays for every pixel, hidden or not). The boxes' arcs are ImGui's for the
/// inner radius. False, drawing nothing, when `inner` does not nest in `outer` from `top` down.
bool AddBottomRing(ImDrawList& list, const BottomBox& inner, const BottomBox& outer, float top, ImU32 col);

/// How flat-coloured elements are dressed. The plain skin draws every element as its rectangle;
/// the game's skin rounds panels and buttons, gives them a soft shadow, and shows a button's hover,
/// pressed and disabled states.
struct UiSkin {
    bool rounded = false;
    /// Pixels at most; small elements get a smaller share of their shorter side.
    float cornerRadius = 14;
    bool shadows = false;
    bool controlStates = false;

    static UiSkin Game() {
        return {.rounded = true, .cornerRadius = 14, .shadows = true, .controlStates = true};
    }
};

/// A flat tint over the whole screen, such as the dimmer behind a dialog: every pixel beneath it
/// ends as mix(pixel, colour, amount). Drawing it as a blended quad costs a software renderer a
/// read and a write of every pixel, so the drawer hands it to the renderer instead, which mixes it
/// into what lies beneath as that is drawn (the same result, exactly, for blended layers too).
struct ScreenVeil {
    glm::vec3 colour{0.0f};
    float amount = 0;  ///< 0: no veil
    bool on() const { return amount > 0; }
};

/// Marks the point of a draw list where the screen veil's reach ends: what follows lies over it.
/// A draw callback that does nothing itself; the renderer recognises it.
void EndOfScreenVeil(const ImDrawList* list, const ImDrawCmd* cmd);

/// The look a pressable element has this frame.
enum class ControlLook { Plain, Normal, Hovered, Pressed, Disabled };

/// The look of `object` as a control: Plain when neither it nor its parent or grandparent is a
/// button (a Button or a GameButton), else that button's state under the engine's pointer.
ControlLook LookOf(Engine& engine, const GameObject& object);

class UiDrawer {
public:
    /// The texture id of decoded pixels (the renderer uploads and caches them).
    using TextureFor = std::function<ImTextureID(const std::shared_ptr<const Texture>&)>;

    /// `solid`: the texture that flat-coloured fills are drawn with (a white texel at uv 0.5, 0.5);
    /// null draws them with the font atlas's white pixel.
    UiDrawer(FontLibrary& fonts, TextureFor textures, ImTextureID solid = nullptr, UiSkin skin = {});

    /// Draws every graphic of `engine`'s UI into `list` for a `width` x `height` pixel screen.
    /// World-space canvases are projected through `camera` (skipped without one). The topmost
    /// untextured element that covers the whole screen with one colour is not drawn but left in
    /// veil() for the renderer to mix into everything beneath; an EndOfScreenVeil callback in
    /// `list` marks where that reach ends.
    void Draw(Engine& engine, ImDrawList& list, int width, int height, const CameraView* camera);

    /// The veil of the latest Draw (off when no element covers the screen so).
    const ScreenVeil& veil() const { return veil_; }

    /// Every shown text of a screen-space canvas on a `width` x `height` screen whose laid-out
    /// lines do not fit inside its element: "path: what". Empty when all fit.
    std::vector<std::string> Overflowing(Engine& engine, int width, int height) const;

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
    /// A flat-coloured, upright element in the skin's dress; false when the skin leaves it plain.
    bool DrawSkinned(Engine& engine, ImDrawList& list, const Image& image, const Quad& q, ImU32 col);
    void DrawText(Engine& engine, ImDrawList& list, const Text& text, const Quad& q, float pixelsPerUnit,
                  float alpha);

    FontLibrary& fonts_;
    TextureFor textures_;
    ImTextureID solid_;
    UiSkin skin_;
    ImVec2 screen_{0, 0};
    Counts counts_;
    ScreenVeil veil_;
};

}  // namespace vm
