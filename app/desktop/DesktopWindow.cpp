// Window, GL context and ImGui set-up and tear-down.
#include "app/desktop/DesktopWindow.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

namespace vm {

// Stops at the first failure with the reason in error_. Members not reached keep their null or
// false defaults, which is how the destructor knows what there is to undo.
DesktopWindow::DesktopWindow(const WindowDef& def) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("no display (") + SDL_GetError() + ")";
        return;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (def.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width,
                               def.height, flags);
    if (!window_) {
        error_ = std::string("no window (") + SDL_GetError() + ")";
        return;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        // The window exists at this point, but ok() stays false because it needs the context too.
        error_ = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
        return;
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(def.vsync ? 1 : 0);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the player's files
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    // The backends attach to the current ImGui context, so it has to be created before them.
    ImGui_ImplSDL2_InitForOpenGL(window_, context_);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    imgui_ = true;
}

DesktopWindow::~DesktopWindow() {
    // Tear-down runs in reverse: the ImGui backends free their GL objects while the GL context
    // still exists, and the context goes before its window.
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void DesktopWindow::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

float DesktopWindow::pixelScale() const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    // Taken from the widths alone: a 1280 wide window with a 2560 pixel surface gives 2. A zero
    // width gives 1 instead of a division by zero.
    return ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
}

void DesktopWindow::Swap() { SDL_GL_SwapWindow(window_); }

std::string DesktopWindow::glRenderer() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString returns null when no context is current.
    return name ? name : "?";
}

}  // namespace vm
