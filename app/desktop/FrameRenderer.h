// Draws one frame of a game into the bound framebuffer: the 3D view, then the retained UI, then
// whatever the host adds with Dear ImGui (the SDK overlays, the frame rate), then ImGui's draw data.
#pragma once

#include "app/desktop/FontLibrary.h"
#include "app/desktop/GlRenderer.h"
#include "app/desktop/OffscreenTarget.h"
#include "app/desktop/UiDrawer.h"
#include "platform/render/RenderList.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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
    /// The latest frame's pixels of the object tagged "Player" and everything below it, drawn alone
    /// from the same camera: 255 where the cat shows, 0 elsewhere (rows top to bottom, `width` x
    /// `height`). Empty when the latest frame had no camera or no player. Draws into a target of
    /// its own and leaves the default framebuffer bound.
    std::vector<std::uint8_t> PlayerMask(Engine& engine, int width, int height);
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
    std::optional<CameraView> lastView_;
    std::unique_ptr<OffscreenTarget> maskTarget_;
    Timings timings_;
    bool finishEachPass_ = false;
};

}  // namespace vm
