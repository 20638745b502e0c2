// The OpenGL 3.3 core renderer of the 3D view: one vertex array per primitive shape and one
// instance buffer, so every frame costs one draw call per shape for the opaque renderers plus the
// transparent ones back to front; a directional light and a sky colour, no shadows.
#pragma once

#include "platform/render/RenderList.h"

#include <epoxy/gl.h>

#include <array>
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

    /// Clears the viewport and draws `instances` seen by `camera` (only the sky without one).
    void Draw(const std::vector<DrawInstance>& instances, const CameraView* camera, int width, int height);

    /// The GL texture of decoded pixels, uploaded on first use and dropped once nothing holds them.
    GLuint TextureFor(const std::shared_ptr<const Texture>& texture);
    /// Forgets textures whose pixels are gone; once a frame.
    void CollectTextures();

    /// Draw calls of the latest Draw.
    int drawCalls() const { return drawCalls_; }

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
    };

    void DrawRun(MeshShape shape, std::size_t first, std::size_t count);

    GLuint program_ = 0;
    GLint viewProjection_ = -1;
    GLint lightDirection_ = -1;
    GLuint instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    std::array<ShapeMesh, 5> meshes_{};
    std::vector<InstanceData> staged_;
    std::vector<std::size_t> order_;
    int drawCalls_ = 0;
    std::map<const Texture*, std::pair<std::weak_ptr<const Texture>, GLuint>> textures_;
};

}  // namespace vm
