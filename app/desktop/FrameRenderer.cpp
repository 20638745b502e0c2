// One frame: scene read-out, 3D pass, UI pass, ImGui draw.
#include "app/desktop/FrameRenderer.h"

#include "app/desktop/GuiDrawer.h"
#include "app/desktop/ScreenImage.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/render/DebugLines.h"

#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <chrono>

namespace vm {

namespace {

/// How far round the cat nothing counts as in the way (its own tail, the table it stands on).
constexpr float kCatClearance = 0.3f;
/// What is left of a wall or a cupboard between the camera and the cat.
constexpr float kFadedAlpha = 0.22f;
/// From this bounding radius up, what is in the way is cut away rather than faded (walls).
constexpr float kCutAwayRadius = 1.6f;
/// Blob shadows drawn, nearest first: enough for every prop moving in view.
constexpr int kShadowCasters = 48;

double Since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

FrameRenderer::FrameRenderer(Log& log, const std::filesystem::path& contentDir)
    : fonts_(log, FontLibrary::CodepointsInContent(contentDir)),
      ui_(
          fonts_,
          [this](const std::shared_ptr<const Texture>& t) {
              return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(gl_.TextureFor(t)));
          },
          gl_.solidTexture(), UiSkin::Game()) {
    fonts_.Build(*ImGui::GetIO().Fonts);
    ImGui::GetIO().FontGlobalScale = 0.5f;  // ImGui's own widgets at 20 px of the 40 px bake
    // Rounded corners in fewer segments: the skin's corners are small, and a software renderer
    // pays for each triangle.
    ImGui::GetStyle().CircleTessellationMaxError = 1.0f;
}

void FrameRenderer::Render(Engine& engine, int width, int height, float pixelScale,
                           const std::function<void()>& overlay) {
    auto t = std::chrono::steady_clock::now();
    Camera* camera = picker_.Pick(engine);
    CameraView view;
    if (camera) view = RenderList::ViewOf(*camera, width, height);
    RenderList::Gather(engine, instances_);
    lastView_.reset();
    if (camera) {
        lastView_ = view;
        if (GameObject* cat = engine.FindWithTag("Player"); cat && cat->activeInHierarchy()) {
            // Its middle and the top of its head: a shelf that hides only the ears fades too.
            const Transform& at = cat->transform();
            targets_ = {at.TransformPoint(glm::vec3(0, 0.2f, 0.05f)),
                        at.TransformPoint(glm::vec3(0, 0.42f, 0.2f))};
            RenderList::FadeOccluders(view.position, targets_, kCatClearance, kFadedAlpha, kCutAwayRadius,
                                      &at, instances_);
        }
        RenderList::AddBlobShadows(engine, view.position, kShadowCasters, instances_);
    }
    DebugLines::Of(engine).AppendInstances(instances_);
    timings_.gather = Since(t);

    // The 2D layer's draw lists first: a screen-wide tint among them is mixed into the 3D view as it
    // is drawn instead of blended over it.
    t = std::chrono::steady_clock::now();
    if (fonts_.rebuildDue()) {
        fonts_.Build(*ImGui::GetIO().Fonts);
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    const int first = list.VtxBuffer.Size;
    ui_.Draw(engine, list, width, height, camera ? &view : nullptr);
    GuiDrawer(
        fonts_,
        [this](const std::shared_ptr<const Texture>& t) {
            return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(gl_.TextureFor(t)));
        },
        gl_.solidTexture())
        .Draw(engine, list);
    if (pixelScale > 0 && pixelScale != 1.0f)
        for (int i = first; i < list.VtxBuffer.Size; ++i) {
            list.VtxBuffer[i].pos.x /= pixelScale;
            list.VtxBuffer[i].pos.y /= pixelScale;
        }
    if (overlay) overlay();
    ImGui::Render();
    double ui = Since(t);

    t = std::chrono::steady_clock::now();
    gl_.Draw(instances_, camera ? &view : nullptr, width, height, ui_.veil());
    if (finishEachPass_) glFinish();
    timings_.scene = Since(t);

    t = std::chrono::steady_clock::now();
    if (const ImDrawData* data = ImGui::GetDrawData()) gl_.DrawUi(*data, ui_.veil());
    gl_.CollectTextures();
    if (finishEachPass_) glFinish();
    timings_.ui = ui + Since(t);
}

std::vector<std::uint8_t> FrameRenderer::PlayerMask(Engine& engine, int width, int height) {
    GameObject* cat = engine.FindWithTag("Player");
    if (!lastView_ || !cat || width <= 0 || height <= 0) return {};
    std::vector<DrawInstance> alone;
    for (const DrawInstance& d : instances_) {
        bool mine = false;
        for (const Transform* t = d.transform; t && !mine; t = t->parent()) mine = t == &cat->transform();
        if (!mine) continue;
        DrawInstance flat = d;
        flat.color = {1, 0, 0, 1};
        flat.pattern = SurfacePattern::None;
        alone.push_back(flat);
    }
    if (alone.empty()) return {};
    if (!maskTarget_ || maskTarget_->width() != width || maskTarget_->height() != height)
        maskTarget_ = std::make_unique<OffscreenTarget>(width, height);
    if (!maskTarget_->ok()) return {};
    maskTarget_->Bind();
    gl_.Draw(alone, &*lastView_, width, height);
    const ScreenImage drawn = ScreenImage::Capture(width, height);
    OffscreenTarget::Unbind();
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const std::uint8_t* p = &drawn.rgba[i * 4];
        // Red lit any way stays well above the sky's green; the sky is the clear colour.
        if (p[0] > 90 && p[1] < 60) mask[i] = 255;
    }
    return mask;
}

}  // namespace vm
