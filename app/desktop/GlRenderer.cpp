// 3D drawing: shaders, shape meshes, the per-frame instance upload and the draw order.
#include "app/desktop/GlRenderer.h"

#include "platform/content/Picture.h"
#include "platform/render/MeshGeometry.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vm {

namespace {

// Lit per vertex (half-Lambert diffuse under a sky-to-ground ambient, so no face is black): with
// Mesa's software renderer the pixels are the cost, and these primitives are finely enough divided.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aHalf;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormal;
layout(location = 10) in vec4 iColor;
layout(location = 11) in float iStretch;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
out vec4 vColor;
void main() {
    vec3 p = aPosition + vec3(0.0, aHalf * iStretch, 0.0);
    vec3 n = normalize(iNormal * aNormal);
    float diffuse = max(dot(n, uLightDirection), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vColor = vec4(iColor.rgb * (vec3(0.30 + 0.18 * sky) + vec3(0.62) * diffuse), iColor.a);
    gl_Position = uViewProjection * (iModel * vec4(p, 1.0));
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const glm::vec3 kSky(0.58f, 0.76f, 0.92f);
const glm::vec3 kNoCamera(0.16f, 0.17f, 0.20f);

GLuint Compile(GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader: ") + log);
    }
    return s;
}

}  // namespace

GlRenderer::GlRenderer() {
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) throw std::runtime_error("shader program does not link");
    viewProjection_ = glGetUniformLocation(program_, "uViewProjection");
    lightDirection_ = glGetUniformLocation(program_, "uLightDirection");

    glGenBuffers(1, &instanceBuffer_);
    for (int s = 0; s < 5; ++s) {
        const MeshData data = BuildShapeMesh(static_cast<MeshShape>(s));
        ShapeMesh& m = meshes_[static_cast<std::size_t>(s)];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, half)));
        glGenBuffers(1, &m.indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        for (GLuint loc = 3; loc <= 11; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
    }
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
    for (ShapeMesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteProgram(program_);
    for (auto& [key, entry] : textures_) glDeleteTextures(1, &entry.second);
}

void GlRenderer::Draw(const std::vector<DrawInstance>& instances, const CameraView* camera, int width,
                      int height) {
    drawCalls_ = 0;
    glViewport(0, 0, width, height);
    const glm::vec3 clear = camera ? kSky : kNoCamera;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera || instances.empty()) return;

    // Opaque first, grouped by shape (one draw each), then see-through ones from far to near.
    order_.resize(instances.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    const glm::vec3 eye = camera->position;
    auto depth = [&](std::size_t i) { return glm::length(glm::vec3(instances[i].model[3]) - eye); };
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
        const DrawInstance &x = instances[a], &y = instances[b];
        if (x.transparent() != y.transparent()) return !x.transparent();
        if (!x.transparent()) return static_cast<int>(x.shape) < static_cast<int>(y.shape);
        return depth(a) > depth(b);
    });
    staged_.resize(instances.size());
    for (std::size_t k = 0; k < order_.size(); ++k) {
        const DrawInstance& d = instances[order_[k]];
        InstanceData& out = staged_[k];
        std::memcpy(out.model, glm::value_ptr(d.model), sizeof out.model);
        std::memcpy(out.normal, glm::value_ptr(d.normal), sizeof out.normal);
        std::memcpy(out.color, glm::value_ptr(d.color), sizeof out.color);
        out.stretch = d.capsuleStretch;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const auto bytes = static_cast<GLsizeiptr>(staged_.size() * sizeof(InstanceData));
    if (staged_.size() > instanceCapacity_) {
        instanceCapacity_ = std::max<std::size_t>(staged_.size() * 2, 256);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(InstanceData)),
                     nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old contents so the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(InstanceData)),
                     nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, staged_.data());

    glUseProgram(program_);
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(camera->viewProjection()));
    const glm::vec3 light = glm::normalize(glm::vec3(0.35f, 0.85f, -0.4f));
    glUniform3fv(lightDirection_, 1, glm::value_ptr(light));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The world is left-handed and so is clip space: outward faces arrive clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    std::size_t k = 0;
    bool blending = false;
    while (k < order_.size()) {
        const DrawInstance& first = instances[order_[k]];
        std::size_t end = k + 1;
        while (end < order_.size() && instances[order_[end]].shape == first.shape &&
               instances[order_[end]].transparent() == first.transparent())
            ++end;
        if (first.transparent() && !blending) {
            blending = true;
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        DrawRun(first.shape, k, end - k);
        k = end;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    glUseProgram(0);
}

void GlRenderer::DrawRun(MeshShape shape, std::size_t first, std::size_t count) {
    const ShapeMesh& m = meshes_[static_cast<std::size_t>(shape)];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t base = first * sizeof(InstanceData);
    const auto at = [base](std::size_t offset) { return reinterpret_cast<void*>(base + offset); };
    constexpr GLsizei stride = sizeof(InstanceData);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(InstanceData, model) + c * 16));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(InstanceData, normal) + c * 12));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, color)));
    glVertexAttribPointer(11, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, stretch)));
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    ++drawCalls_;
}

GLuint GlRenderer::TextureFor(const std::shared_ptr<const Texture>& texture) {
    if (!texture) return 0;
    if (auto it = textures_.find(texture.get()); it != textures_.end() && !it->second.first.expired())
        return it->second.second;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool sized =
        texture->width > 0 && texture->height > 0 &&
        texture->pixels.size() >= static_cast<std::size_t>(texture->width) * texture->height * 4;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sized ? texture->width : 1, sized ? texture->height : 1, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, sized ? texture->pixels.data() : nullptr);
    if (auto it = textures_.find(texture.get()); it != textures_.end())
        glDeleteTextures(1, &it->second.second);
    textures_[texture.get()] = {texture, id};
    return id;
}

void GlRenderer::CollectTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.first.expired()) {
            glDeleteTextures(1, &it->second.second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vm
