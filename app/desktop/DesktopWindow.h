// The SDL2 window with its OpenGL 3.3 core context and the Dear ImGui context bound to both.
#pragma once

#include <SDL.h>

#include <string>

namespace vm {

struct WindowDef {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool hidden = false;  ///< for offscreen work (benchmarks)
    bool vsync = true;
    std::string title = "Velmora";
};

class DesktopWindow {
public:
    /// Opens the window; check ok() (and error()) before use.
    explicit DesktopWindow(const WindowDef& def);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    bool ok() const { return window_ && context_; }
    const std::string& error() const { return error_; }
    SDL_Window* window() const { return window_; }
    /// Size of the drawable surface in pixels.
    void DrawableSize(int& width, int& height) const;
    /// Window coordinates (SDL's, y down) to drawable pixels.
    float pixelScale() const;
    void Swap();
    /// The OpenGL renderer's name ("llvmpipe ..." under Mesa's software renderer).
    std::string glRenderer() const;

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool imgui_ = false;
    std::string error_;
};

}  // namespace vm
