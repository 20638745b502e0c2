// The OpenGL 3.3 core renderer: the 3D view (one vertex array per primitive shape and level of
// detail, one instance buffer, so a frame costs a draw call per shape and level for the opaque
// renderers plus the transparent ones back to front; a warm directional light over a hemisphere
// ambient, distance fog, procedural surface patterns; the shadows are soft blobs the frame adds as
// see-through discs) and Dear ImGui's draw data for the 2D layer on top.
#pragma once

#include "app/desktop/UiDrawer.h"
#include "platform/render/MeshGeometry.h"
#include "platform/render/RenderList.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace vm {

struct Texture;

class GlRenderer {
public:
    /// Needs a current OpenGL 3.3 core context; compiles the shaders and builds the meshes.
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Clears the viewport and draws `instances` seen by `camera` (only the sky without one), every
    /// pixel mixed towards `veil`'s colour by its share (a screen-wide tint the 2D layer lays over
    /// the view, mixed in here instead of blended on top).
    void Draw(const std::vector<DrawInstance>& instances, const CameraView* camera, int width, int height,
              const ScreenVeil& veil = {});

    /// Draws ImGui's draw data over what is there (blended, clipped per command, no depth); the
    /// commands before an EndOfScreenVeil callback mixed towards `veil` as Draw mixes the view.
    void DrawUi(const ImDrawData& data, const ScreenVeil& veil = {});

    /// A stretch of one draw command's triangles, drawn with blending or without.
    struct UiRun {
        int command;        ///< index in the list's CmdBuffer
        std::size_t first;  ///< in the indices SplitUiRuns wrote
        std::size_t count;
        bool opaque;
    };
    /// The triangles of `list` as DrawUi draws them, into `indices` in the list's order: those of
    /// `solid` fills whose colour (their last vertex's) has full alpha are opaque and drawn without
    /// blending, which spares a software renderer the read of what lies beneath and lets it skip
    /// whatever lay under a tile they cover whole; those with none are left out; the rest, and all
    /// textured ones, are blended.
    static std::vector<UiRun> SplitUiRuns(const ImDrawList& list, ImTextureID solid,
                                          std::vector<ImDrawIdx>& indices);

    /// A 1 x 1 white texture for flat-coloured 2D fills: commands that use it are drawn without
    /// sampling (one colour per triangle, its last vertex's), which software rasterisers do in
    /// far less time than a filtered fetch per pixel.
    ImTextureID solidTexture() const {
        return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(solidTexture_));
    }

    /// The GL texture of decoded pixels, uploaded on first use and dropped once nothing holds them.
    GLuint TextureFor(const std::shared_ptr<const Texture>& texture);
    /// Forgets textures whose pixels are gone; once a frame.
    void CollectTextures();

    /// Of the latest Draw: draw calls, instances drawn (those that may be in view) and triangles.
    int drawCalls() const { return drawCalls_; }
    int drawnInstances() const { return drawnInstances_; }
    std::int64_t triangles() const { return triangles_; }

private:
    struct ShapeMesh {
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
    };
    /// Per-instance attributes as the shader reads them.
    struct InstanceData {
        float model[16];
        float normal[9];
        float color[4];
        float stretch;
        float color2[4];
        float pattern[2];  ///< kind, world units per repeat
    };
    /// One instance that may be in view, with what orders and groups the draws.
    struct Pending {
        std::uint32_t index;
        MeshShape shape;
        int detail;
        bool transparent;
        int pattern;  ///< SurfacePattern; 0 for none
        float distance;
    };
    struct SceneProgram {
        GLuint id = 0;
        GLint viewProjection = -1;
        GLint lightDirection = -1;
        GLint veil = -1;
    };
    struct UiProgram {
        GLuint id = 0;
        GLint projection = -1;
        GLint veil = -1;
    };

    const ShapeMesh& MeshOf(MeshShape shape, int detail) const;
    void DrawRun(const ShapeMesh& mesh, std::size_t first, std::size_t count);
    void SetUpUiState(const ImDrawData& data, int width, int height);
    void SetUiVeil(const ScreenVeil& veil);

    SceneProgram smooth_;  ///< round shapes: colour interpolated across the face
    SceneProgram flat_;    ///< boxes and planes: every face is lit alike all over
    /// Per surface pattern (index 0 unused): a program each, so a pixel runs only its own pattern;
    /// round shapes and flat-faced ones apart, as for plain colours.
    static constexpr int kPatternKinds = 6;
    std::array<SceneProgram, kPatternKinds> patterns_{};
    std::array<SceneProgram, kPatternKinds> flatPatterns_{};
    UiProgram uiTextured_;
    UiProgram uiSolid_;
    GLuint instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    /// [shape][detail]; boxes and planes have only level 0.
    std::array<std::array<ShapeMesh, kRoundDetails>, 5> meshes_{};
    GLuint uiVao_ = 0;
    GLuint uiVertices_ = 0;
    GLuint uiIndices_ = 0;
    GLuint solidTexture_ = 0;
    ScreenVeil uiVeil_;  ///< what the 2D programs mix in now
    std::vector<Pending> pending_;
    std::vector<InstanceData> staged_;
    std::vector<ImDrawIdx> uiRunIndices_;  /// the 2D list's, as SplitUiRuns keeps them
    int drawCalls_ = 0;
    int drawnInstances_ = 0;
    std::int64_t triangles_ = 0;
    std::map<const Texture*, std::pair<std::weak_ptr<const Texture>, GLuint>> textures_;
};

}  // namespace vm
