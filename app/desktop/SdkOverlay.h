// What the desktop SDK stand-in puts on the window, drawn with Dear ImGui over the game in the game's
// own look and language: the rewarded video with its countdown and close button, the privacy page,
// toasts and ad strips, the last two placed where they cover none of the game's controls.
#pragma once

#include <imgui.h>

#include <vector>

namespace vm {

class DesktopNativeHost;
class Engine;
class FontLibrary;

/// A rectangle in ImGui pixels (top-left origin, y down).
struct ScreenBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Overlaps(const ScreenBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    /// Area shared with `o` (0 when apart).
    float Shared(const ScreenBox& o) const;
};

/// The game's controls on screen this frame: every shown, usable button, touch button and joystick
/// of a screen-space canvas, in ImGui pixels of a `height`-pixel-high screen.
std::vector<ScreenBox> ControlBoxes(Engine& engine, int height);

/// Where a box of `size` goes: the first of `candidates` (top-left corners, in order of preference)
/// where it covers none of `avoid`, else the one where it covers least.
ImVec2 PlaceClear(const std::vector<ImVec2>& candidates, ImVec2 size, const std::vector<ScreenBox>& avoid);

class SdkOverlay {
public:
    /// Draws the host's overlays for this ImGui frame in Chinese or English; its buttons answer
    /// the host. Toasts and strips keep off `controls`; the boxes they were drawn in are returned.
    static std::vector<ScreenBox> Draw(DesktopNativeHost& host, FontLibrary& fonts, bool chinese,
                                       const std::vector<ScreenBox>& controls);
};

}  // namespace vm
