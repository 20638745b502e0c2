// What the desktop SDK stand-in puts on the window, drawn with Dear ImGui over the game: the
// rewarded video with its countdown and close button, the privacy page, toasts and ad strips.
#pragma once

namespace vm {

class DesktopNativeHost;
class FontLibrary;

class SdkOverlay {
public:
    /// Draws the host's overlays for this ImGui frame; its buttons answer the host.
    static void Draw(DesktopNativeHost& host, FontLibrary& fonts);
};

}  // namespace vm
