// Draws one frame of a game into the bound framebuffer: the 3D view, then the retained UI, then
// whatever the host adds with Dear ImGui (the SDK overlays, the frame rate), then ImGui's draw data.
#pragma once

#include "app/desktop/FontLibrary.h"
#include "app/desktop/GlRenderer.h"
#include "app/desktop/UiDrawer.h"
#include "platform/render/RenderList.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace vm {

class Engine;
class Log;

class FrameRenderer {
public:
    /// Needs the window's GL and ImGui contexts; bakes the font with the glyphs of `contentDir`'s texts.
    FrameRenderer(Log& log, const std::filesystem::path& contentDir);

    /// `pixelScale`: drawable pixels per ImGui point (window coordinates), 1 on most screens.
    void Render(Engine& engine, int width, int height, float pixelScale,
                const std::function<void()>& overlay = {});

    /// Milliseconds of the latest Render's parts.
    struct Timings {
        double gather = 0;  ///< reading the scene
        double scene = 0;   ///< 3D draw calls
        double ui = 0;      ///< UI draw lists and ImGui's draw
    };
    const Timings& timings() const { return timings_; }
    /// With `on`, each pass waits for the GPU before its time is taken, so the timings split what
    /// the frame costs to draw rather than to submit (for profiling; it stalls the pipeline).
    void setFinishEachPass(bool on) { finishEachPass_ = on; }
    FontLibrary& fonts() { return fonts_; }
    GlRenderer& gl() { return gl_; }
    const UiDrawer& ui() const { return ui_; }
    std::size_t instanceCount() const { return instances_.size(); }

private:
    FontLibrary fonts_;
    GlRenderer gl_;
    UiDrawer ui_;
    CameraPicker picker_;
    std::vector<DrawInstance> instances_;
    std::vector<glm::vec3> targets_;
    Timings timings_;
    bool finishEachPass_ = false;
};

}  // namespace vm
