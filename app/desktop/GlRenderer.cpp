// 3D drawing (shaders, shape meshes and their levels of detail, the per-frame instance upload, what
// is in view and the draw order) and the 2D layer's ImGui draw data.
#include "app/desktop/GlRenderer.h"

#include "platform/content/Picture.h"
#include "platform/render/MeshGeometry.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <tuple>

namespace vm {

namespace {

// One art direction for every scene: warm sun, a sky-to-ground hemisphere ambient, distance fog
// into the sky colour. Lit per vertex (with Mesa's software renderer the pixels are the cost, and
// these primitives are finely enough divided); FLAT (boxes and planes, whose faces have one normal
// each) hands the face's colour on unchanged instead of interpolating it. PATTERN surfaces (wood,
// tiles, carpet, grass, stripes) draw their pattern per pixel from the world position, on the
// plane the face lies in. Every pattern is a per-pixel blend of the surface's two colours, so the
// pixel only weighs the two colours already lit (and, on flat faces, the plane's coordinates come
// from the vertices too): a pattern costs its own arithmetic and little more.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aHalf;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormal;
layout(location = 10) in vec4 iColor;
layout(location = 11) in float iStretch;
layout(location = 12) in vec4 iColor2;
layout(location = 13) in vec2 iPattern;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uSun;
uniform vec3 uSky;
uniform vec3 uGround;
// A screen-wide tint: rgb, share. Mixed in per vertex where the colour is per vertex (a mix is
// linear, so interpolating the mixed colours gives the mixed pixels).
uniform vec4 uVeil;
#ifdef FLAT
#define VARYING flat out
#else
#define VARYING out
#endif
VARYING vec4 vColor;
#ifdef PATTERN
// The two colours lit (and scaled by the veil's 1 - share); the veil's own part is added per pixel.
VARYING vec3 vColor2;
#ifdef FLAT
out vec2 vUv;
#else
out vec3 vWorld;
flat out vec3 vAxis;
flat out float vRepeat;
#endif
#endif
void main() {
    vec3 p = aPosition + vec3(0.0, aHalf * iStretch, 0.0);
    vec3 n = normalize(iNormal * aNormal);
    float diffuse = max(dot(n, uLightDirection), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 light = uGround + uSky * sky + uSun * diffuse;
    vec3 world = (iModel * vec4(p, 1.0)).xyz;
#ifdef PATTERN
    light *= 1.0 - uVeil.a;
    vColor = vec4(iColor.rgb * light, iColor.a);
    vColor2 = iColor2.rgb * light;
    vec3 axis = abs(n);
    float repeat = max(iPattern.y, 0.001);
#ifdef FLAT
    // Coordinates on the plane the face lies in, one unit per repeat of the pattern.
    vec2 uv = (axis.y >= axis.x && axis.y >= axis.z) ? world.xz : (axis.x >= axis.z ? world.zy : world.xy);
    vUv = uv / repeat;
#else
    vWorld = world;
    vAxis = axis;
    vRepeat = repeat;
#endif
#else
    vColor = vec4(mix(iColor.rgb * light, uVeil.rgb, uVeil.a), iColor.a);
#endif
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The vertex shader has already scaled both colours by one minus the veil's share, so the veil's
// part is added here once, outside the weights. It can't go through them because they need not add
// up to 1: a wood seam gives (0, 0.7). In the wood pattern uv.y = 0.3 becomes 1.2, which is plank
// 1 at 0.2 of its width, past the 0.06 that the seam takes.
constexpr const char* kFragmentShader = R"(
#ifdef FLAT
#define VARYING flat in
#else
#define VARYING in
#endif
VARYING vec4 vColor;
#ifdef PATTERN
VARYING vec3 vColor2;
#ifdef FLAT
in vec2 vUv;
#else
in vec3 vWorld;
flat in vec3 vAxis;
flat in float vRepeat;
#endif
uniform vec4 uVeil;
// A hash without sine, cheaper for a software renderer: one value in [0, 1) per cell.
float hash(vec2 q) {
    vec3 h = fract(vec3(q.xyx) * 0.1031);
    h += dot(h, h.yzx + 33.33);
    return fract((h.x + h.y) * h.z);
}
// How much of the first colour and of the second a pixel of the pattern is made of.
vec2 weights(vec2 uv) {
#if KIND == 1
    // Wood: planks of varying tone, with grain and a dark seam between them.
    float plank = floor(uv.y * 4.0);
    float along = uv.x + hash(vec2(plank, 3.0)) * 5.0;
    float grain = abs(fract(along * 1.5 + fract(uv.y * 4.0) * 0.35) - 0.5) * 2.0;
    float tone = 0.22 * grain + 0.25 * hash(vec2(plank, floor(along * 0.6)));
    float body = 1.0 - step(fract(uv.y * 4.0), 0.06);
    return vec2(body * (1.0 - tone), body * tone + (1.0 - body) * 0.7);
#elif KIND == 2
    // Tiles: grout lines round squares whose shade varies a little.
    vec2 f = fract(uv);
    float tile = step(0.045, f.x) * step(0.045, f.y);
    return vec2(tile * (0.93 + 0.1 * hash(floor(uv))), 1.0 - tile);
#elif KIND == 3
    // Carpet: a fine weave inside a border band.
    vec2 w = fract(uv * 24.0);
    float weave = abs(w.x - 0.5) + abs(w.y - 0.5);
    vec2 band = abs(fract(uv * 0.5) - 0.5);
    float border = step(0.42, max(band.x, band.y)) * 0.8;
    return vec2((1.0 - border) * (0.92 + 0.12 * weave), border);
#elif KIND == 4
    // Grass: tufts of two greens in larger patches.
    float t = 0.55 * hash(floor(uv * 9.0)) + 0.3 * hash(floor(uv * 1.5) + 7.0);
    return vec2(1.0 - t, t);
#else
    // Stripes.
    float t = step(0.5, fract(uv.x + uv.y));
    return vec2(1.0 - t, t);
#endif
}
#endif
out vec4 fragColor;
void main() {
#ifdef PATTERN
#ifdef FLAT
    vec2 uv = vUv;
#else
    vec2 uv = ((vAxis.y >= vAxis.x && vAxis.y >= vAxis.z) ? vWorld.xz
              : (vAxis.x >= vAxis.z ? vWorld.zy : vWorld.xy)) / vRepeat;
#endif
    vec2 k = weights(uv);
    fragColor = vec4(vColor.rgb * k.x + vColor2 * k.y + uVeil.rgb * uVeil.a, vColor.a);
#else
    fragColor = vColor;
#endif
}
)";

// ImGui's vertices: position in display points, texture coordinate, colour (bytes r, g, b, a).
constexpr const char* kUiVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
// A screen-wide tint (rgb, share) over what this draws: mixed into the vertex colour for flat
// fills; for textured ones the colour is scaled here and the tint added per pixel.
uniform vec4 uVeil;
out vec2 vUv;
#ifdef FLAT
flat out vec4 vColor;
#else
out vec4 vColor;
#endif
void main() {
    vUv = aUv;
#ifdef FLAT
    vColor = vec4(mix(aColor.rgb, uVeil.rgb, uVeil.a), aColor.a);
#else
    vColor = vec4(aColor.rgb * (1.0 - uVeil.a), aColor.a);
#endif
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// With the vertex colour c already scaled by 1 - share, c * texel + veil * share equals the mix of
// the finished pixel towards the veil. The added alpha is 0, so the tint reaches no further than
// the texture's own coverage.
constexpr const char* kUiTexturedFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uVeil;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv) + vec4(uVeil.rgb * uVeil.a, 0.0); }
)";

// No veil appears here because the vertex shader mixed it in whole. A flat input takes the
// triangle's last vertex under OpenGL's default convention, and SplitUiRuns relies on that when it
// judges a triangle by that vertex's alpha.
constexpr const char* kUiSolidFragmentShader = R"(
flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Both the clear colour behind the scene and the colour fog blends towards. The two must stay the
// same, or distant objects would fade to a tone that stands out from the background.
const glm::vec3 kSky(0.62f, 0.78f, 0.93f);
// The light: a warm sun; ambient is the ground's warm bounce below and that plus the cool sky's
// above.
const glm::vec3 kSun(0.52f, 0.47f, 0.38f);
// This feeds the uniform uSky, not kSky, which is the backdrop. The vertex shader scales it from 0
// on a face looking straight down to 1 on one looking straight up.
const glm::vec3 kSkyLight(0.16f, 0.24f, 0.34f);
// Added in full whatever way a face looks. An upward face gets this, all of kSkyLight and about
// 0.85 of kSun, roughly (1.02, 1.01, 0.98), so it shows its own colour nearly unchanged; raising
// any of the three would push bright surfaces into clipping.
const glm::vec3 kGroundLight(0.42f, 0.37f, 0.32f);
// Fog from this distance to that, never thicker than the last share: far walls soften into the
// sky instead of ending at the far plane.
const glm::vec3 kFog(20.0f, 100.0f, 0.55f);
// Clear colour when Draw is given no camera, in place of the sky.
const glm::vec3 kNoCamera(0.16f, 0.17f, 0.20f);

// Builds one variant of a shader by putting defines in front of the shared source. Pattern 0
// leaves PATTERN and KIND undefined; any other value picks the matching branch of weights(), with
// 5 falling to the stripes in its last branch. Throws with the driver's log when compilation
// fails.
GLuint Compile(GLenum kind, const char* source, bool flat, int pattern = 0) {
    // Kept in a named string because parts holds only its c_str(), which has to stay valid until
    // glShaderSource has copied the text.
    const std::string patternDefines =
        pattern ? "#define PATTERN 1\n#define KIND " + std::to_string(pattern) + "\n" : std::string();
    // The order matters: GLSL wants #version before anything else, and the defines must come
    // before the source that tests them. The shader constants therefore carry no #version of their
    // own.
    const char* parts[] = {"#version 330 core\n", flat ? "#define FLAT 1\n" : "", patternDefines.c_str(),
                           source};
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 4, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to fit; the zeroed buffer keeps the text terminated even if the
        // driver writes nothing.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader: ") + log);
    }
    return s;
}

// Both stages are compiled with the same flat and pattern values. The varyings and their flat
// qualifiers depend on those defines, so differing values would leave the two interfaces
// mismatched.
GLuint Link(const char* vertex, const char* fragment, bool flat, int pattern = 0) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, flat, pattern);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, flat, pattern);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here and goes away together with the program,
    // so nothing needs to keep these two ids.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(program);
        throw std::runtime_error("shader program does not link");
    }
    return program;
}

// The shapes that come in kRoundDetails levels. The constructor builds levels by this test, and
// Draw and MeshOf pick them by it, so a shape added here gets its levels in all three places.
bool IsRound(MeshShape s) {
    return s == MeshShape::Sphere || s == MeshShape::Capsule || s == MeshShape::Cylinder;
}

// Chooses between the FLAT programs and the interpolating ones. It suits only meshes whose faces
// have a single normal, since a FLAT face takes its light from one vertex.
bool IsFlatShaded(MeshShape s) { return s == MeshShape::Box || s == MeshShape::Plane; }

}  // namespace

// Order of work: link the scene programs and set their constant light, link the 2D programs, build
// the shape meshes, then set up the 2D vertex array and the white texture. Failure to compile or
// link a shader throws.
GlRenderer::GlRenderer() {
    // Pairs each program slot with the defines it is built from. With kPatternKinds at 6 this
    // makes 2 plain programs and 5 + 5 patterned ones, 12 in all; slot 0 of both pattern arrays
    // keeps id 0, which the destructor checks for.
    std::vector<std::tuple<SceneProgram*, bool, int>> programs{{&smooth_, false, 0}, {&flat_, true, 0}};
    for (int kind = 1; kind < kPatternKinds; ++kind) {
        programs.emplace_back(&patterns_[static_cast<std::size_t>(kind)], false, kind);
        programs.emplace_back(&flatPatterns_[static_cast<std::size_t>(kind)], true, kind);
    }
    for (auto [program, flat, pattern] : programs) {
        program->id = Link(kVertexShader, kFragmentShader, flat, pattern);
        program->viewProjection = glGetUniformLocation(program->id, "uViewProjection");
        program->lightDirection = glGetUniformLocation(program->id, "uLightDirection");
        program->veil = glGetUniformLocation(program->id, "uVeil");
        // glUniform calls act on the program in use, so it is bound first. The values stay with
        // the program object, which is why the light's colours are set once here and not in every
        // frame.
        glUseProgram(program->id);
        glUniform3fv(glGetUniformLocation(program->id, "uSun"), 1, glm::value_ptr(kSun));
        glUniform3fv(glGetUniformLocation(program->id, "uSky"), 1, glm::value_ptr(kSkyLight));
        glUniform3fv(glGetUniformLocation(program->id, "uGround"), 1, glm::value_ptr(kGroundLight));
    }
    uiTextured_.id = Link(kUiVertexShader, kUiTexturedFragmentShader, false);
    uiSolid_.id = Link(kUiVertexShader, kUiSolidFragmentShader, true);
    for (UiProgram* p : {&uiTextured_, &uiSolid_}) {
        p->projection = glGetUniformLocation(p->id, "uProjection");
        p->veil = glGetUniformLocation(p->id, "uVeil");
    }
    glUseProgram(uiTextured_.id);
    // The sampler reads texture unit 0, the unit SetUpUiState makes active before DrawUi binds
    // anything.
    glUniform1i(glGetUniformLocation(uiTextured_.id, "uTexture"), 0);
    glUseProgram(0);

    glGenBuffers(1, &instanceBuffer_);
    // The numbers 0 to 4 are cast straight to MeshShape and also index meshes_, so the enum's
    // values, this bound and the array's size have to change together.
    for (int s = 0; s < 5; ++s) {
        const auto shape = static_cast<MeshShape>(s);
        // Shapes that aren't round fill only level 0; their other slots keep vao 0, which is how
        // the destructor recognises them.
        for (int level = 0; level < (IsRound(shape) ? kRoundDetails : 1); ++level) {
            const MeshData data = BuildShapeMesh(shape, level);
            ShapeMesh& m = meshes_[static_cast<std::size_t>(s)][static_cast<std::size_t>(level)];
            glGenVertexArrays(1, &m.vao);
            // The vertex array records the attribute pointers and the index buffer set while it is
            // bound, so a later draw needs only to bind it and point the per-instance attributes
            // at its run.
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
            // The vertex shader moves each vertex along y by this value times the instance's
            // stretch, before the model matrix. A vertex with half = 0.5 and a stretch of 2 moves
            // up by 1, so one mesh serves instances of different stretch.
            glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, half)));
            glGenBuffers(1, &m.indices);
            // Unlike the array buffer, this binding is part of the vertex array's state, so it
            // must be made while m.vao is bound.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                         data.indices.data(), GL_STATIC_DRAW);
            m.indexCount = static_cast<GLsizei>(data.indices.size());
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
            // Locations 3 to 13 are the per-instance inputs: the mat4 takes 3 to 6, one per
            // column, the mat3 7 to 9, and four single attributes follow. A divisor of 1 advances
            // them once per instance. Their pointers are left to DrawRun, since they change with
            // each run.
            for (GLuint loc = 3; loc <= 13; ++loc) {
                glEnableVertexAttribArray(loc);
                glVertexAttribDivisor(loc, 1);
            }
        }
    }

    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glGenBuffers(1, &uiVertices_);
    glGenBuffers(1, &uiIndices_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertices_);
    // Stays attached to uiVao_, so DrawUi's index uploads reach this buffer as long as that vertex
    // array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE maps the bytes to 0..1, so 255 arrives in the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &solidTexture_);
    glBindTexture(GL_TEXTURE_2D, solidTexture_);
    // The default minifying filter expects mipmaps, and this texture has one level only; without a
    // plain filter it would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Deletes GL objects by id, so the context that made them must still be current.
GlRenderer::~GlRenderer() {
    for (auto& levels : meshes_)
        for (ShapeMesh& m : levels) {
            // Levels that were never built, as for boxes and planes.
            if (!m.vao) continue;
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vertices);
            glDeleteBuffers(1, &m.indices);
        }
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &uiVertices_);
    glDeleteBuffers(1, &uiIndices_);
    glDeleteTextures(1, &solidTexture_);
    for (GLuint p : {smooth_.id, flat_.id, uiTextured_.id, uiSolid_.id}) glDeleteProgram(p);
    for (const auto* kinds : {&patterns_, &flatPatterns_})
        for (const SceneProgram& p : *kinds)
            if (p.id) glDeleteProgram(p.id);
    for (auto& [key, entry] : textures_) glDeleteTextures(1, &entry.second);
}

// Flat-faced shapes ignore detail and use level 0; for round ones it is clamped to the levels
// built, so an out-of-range detail still yields a real mesh.
const GlRenderer::ShapeMesh& GlRenderer::MeshOf(MeshShape shape, int detail) const {
    const auto s = static_cast<std::size_t>(shape);
    return meshes_[s]
                  [IsRound(shape) ? static_cast<std::size_t>(std::clamp(detail, 0, kRoundDetails - 1)) : 0];
}

// Works in four steps: collect what may be in view into pending_, sort it, write the instance data
// in that same order, then draw each stretch of like neighbours with one call. The later steps
// rely on pending_[k] and staged_[k] being the same instance.
void GlRenderer::Draw(const std::vector<DrawInstance>& instances, const CameraView* camera, int width,
                      int height, const ScreenVeil& veil) {
    // Reset before the early returns, so a frame that draws nothing reports zeros and not the
    // previous frame's figures.
    drawCalls_ = 0;
    drawnInstances_ = 0;
    triangles_ = 0;
    glDisable(GL_SCISSOR_TEST);  // a clip left from the 2D layer would narrow the clear
    glViewport(0, 0, width, height);
    // Clearing runs no shader, so the background gets its share of the veil here.
    const glm::vec3 clear = glm::mix(camera ? kSky : kNoCamera, veil.colour, veil.amount);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClearDepth(1.0);
    // glClear respects the depth mask; with it off, the old depths would survive and hide the new
    // frame.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera || instances.empty()) return;

    // What may be in view, each round shape at the coarsest detail its size on screen allows.
    pending_.clear();
    const glm::vec3 eye = camera->position;
    for (std::size_t i = 0; i < instances.size(); ++i) {
        const DrawInstance& d = instances[i];
        const glm::vec3 centre = d.centre();
        const float bound = d.BoundingRadius();
        // Written as a negated comparison so that a NaN alpha is dropped as well.
        if (!(d.color.a > 0.0f) || !camera->MaySee(centre, bound)) continue;  // cut away, or out of view
        // Judged by the size in pixels at this viewport height, so the same object may use a
        // different level in a taller window.
        const int detail = IsRound(d.shape)
                               ? RoundDetailFor(camera->PixelRadius(centre, bound, d.RoundRadius(), height))
                               : 0;
        // Keeps the instance's index and not a copy, to hold the sorted elements small. The
        // pattern is clamped because it later indexes the program arrays: 9 becomes 5 and a
        // negative value 0.
        pending_.push_back({static_cast<std::uint32_t>(i), d.shape, detail, d.transparent(),
                            std::clamp(static_cast<int>(d.pattern), 0, kPatternKinds - 1),
                            glm::distance(centre, eye)});
    }
    drawnInstances_ = static_cast<int>(pending_.size());
    if (pending_.empty()) return;
    // Opaque first, grouped by mesh (one draw each) and near to far inside a group so the depth
    // test turns away hidden pixels early; then see-through ones from far to near.
    std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& x, const Pending& y) {
        // Opaque before see-through. The drawing loop depends on this: it turns blending on once
        // and doesn't turn it off again until the end.
        if (x.transparent != y.transparent) return !x.transparent;
        // See-through instances are ordered by distance alone, because blending needs back to
        // front. They share a draw call only when like ones happen to be neighbours.
        if (x.transparent) return x.distance > y.distance;
        // Pattern comes first among the opaque keys because it selects the program; shape and
        // detail select the mesh. Together these three keys bring all instances of one run side by
        // side.
        if (x.pattern != y.pattern) return x.pattern < y.pattern;
        if (x.shape != y.shape) return static_cast<int>(x.shape) < static_cast<int>(y.shape);
        if (x.detail != y.detail) return x.detail < y.detail;
        return x.distance < y.distance;
    });
    // Filled in sorted order, so that each run is one unbroken slice of the instance buffer and
    // needs only a starting offset.
    staged_.resize(pending_.size());
    for (std::size_t k = 0; k < pending_.size(); ++k) {
        const DrawInstance& d = instances[pending_[k].index];
        InstanceData& out = staged_[k];
        // The glm matrices are copied column by column as stored, the layout that DrawRun
        // describes to GL one column at a time.
        std::memcpy(out.model, glm::value_ptr(d.model), sizeof out.model);
        std::memcpy(out.normal, glm::value_ptr(d.normal), sizeof out.normal);
        // Fog per instance, by the distance to its nearest side: a thin haze needs no more than
        // one shade per object, and the shaders stay as short as they were without it.
        const float near = std::max(pending_[k].distance - 0.5f * d.BoundingRadius(), 0.0f);
        // With kFog at (20, 100, 0.55), a near side 60 away gives (60 - 20) / 80 = 0.5, times 0.55
        // = 0.275 of sky. Up to 20 there is none, and from 100 on it stays at 0.55.
        const float fog = std::clamp((near - kFog.x) / (kFog.y - kFog.x), 0.0f, 1.0f) * kFog.z;
        // Only rgb is fogged; alpha passes through, so distance doesn't change how see-through an
        // instance is. The second colour gets the same fog, or a pattern would gain contrast with
        // distance.
        const glm::vec4 color(glm::mix(glm::vec3(d.color), kSky, fog), d.color.a);
        const glm::vec4 color2(glm::mix(glm::vec3(d.color2), kSky, fog), d.color2.a);
        std::memcpy(out.color, glm::value_ptr(color), sizeof out.color);
        out.stretch = d.capsuleStretch;
        std::memcpy(out.color2, glm::value_ptr(color2), sizeof out.color2);
        out.pattern[0] = static_cast<float>(d.pattern);
        out.pattern[1] = d.patternScale;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Capacity counts instances, not bytes. It grows to twice the need and at least 256, so 100
    // instances give 256 and 300 give 600, and it doesn't shrink.
    if (staged_.size() > instanceCapacity_)
        instanceCapacity_ = std::max<std::size_t>(staged_.size() * 2, 256);
    // Orphan the old contents so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(InstanceData)), nullptr,
                 GL_STREAM_DRAW);
    // Fills only the part in use; the rest of the fresh storage is undefined, and no run reaches
    // into it.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(staged_.size() * sizeof(InstanceData)),
                    staged_.data());

    const glm::mat4 viewProjection = camera->viewProjection();
    // Points from the surface towards the sun, as the shader's dot product with the normal
    // expects. It needs unit length, or it would scale the sunlight.
    const glm::vec3 light = glm::normalize(glm::vec3(0.35f, 0.85f, -0.4f));
    // Each program is bound, and given this frame's matrices, when a run first needs it; which
    // one is bound is tracked here, never assumed.
    const SceneProgram* program = nullptr;
    // Room for every scene program, 2 + 2 * 6 = 14 slots, so readyCount can't run past the end
    // however many kinds a frame uses.
    std::array<const SceneProgram*, 2 + 2 * kPatternKinds> ready{};
    std::size_t readyCount = 0;
    // Binding and setting uniforms are tracked apart. Uniforms stay with their program, so one
    // that comes back after another, as can happen among see-through runs, is bound again but not
    // given its values again.
    const auto use = [&](const SceneProgram& p) {
        if (program == &p) return;
        program = &p;
        glUseProgram(p.id);
        if (std::find(ready.begin(), ready.begin() + readyCount, &p) != ready.begin() + readyCount) return;
        ready[readyCount++] = &p;
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(p.lightDirection, 1, glm::value_ptr(light));
        glUniform4f(p.veil, veil.colour.r, veil.colour.g, veil.colour.b, veil.amount);
    };
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The world is left-handed and so is clip space: outward faces arrive clockwise on screen.
    glFrontFace(GL_CW);
    // The opaque runs come first and replace what is beneath them.
    glDisable(GL_BLEND);

    std::size_t k = 0;
    bool blending = false;
    // Each pass takes the longest stretch that shares shape, detail, transparency and pattern.
    // Three plain opaque boxes followed by two spheres of one detail give the runs [0, 3) and [3,
    // 5), so two draw calls.
    while (k < pending_.size()) {
        const Pending& first = pending_[k];
        std::size_t end = k + 1;
        while (end < pending_.size() && pending_[end].shape == first.shape &&
               pending_[end].detail == first.detail && pending_[end].transparent == first.transparent &&
               pending_[end].pattern == first.pattern)
            ++end;
        if (first.transparent && !blending) {
            blending = true;
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // See-through surfaces are still tested against the opaque depths but write none of
            // their own, so they don't cut one another off where they overlap.
            glDepthMask(GL_FALSE);
        }
        const bool flat = IsFlatShaded(first.shape);
        const auto kind = static_cast<std::size_t>(first.pattern);
        // Pattern and face type must match how the programs were built: pattern 0 uses the plain
        // pair, since slot 0 of the pattern arrays holds no program.
        use(first.pattern ? (flat ? flatPatterns_[kind] : patterns_[kind]) : flat ? flat_ : smooth_);
        DrawRun(MeshOf(first.shape, first.detail), k, end - k);
        k = end;
    }
    // Leaves depth writes on and the other 3D state off, so that later drawing doesn't inherit the
    // culling or the depth test.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    glUseProgram(0);
}

// Draws count instances starting at staged_[first]. OpenGL 3.3 has no base-instance draw call, so
// the per-instance pointers are moved to the start of the run instead. The program and blend state
// must be set by the caller.
void GlRenderer::DrawRun(const ShapeMesh& m, std::size_t first, std::size_t count) {
    glBindVertexArray(m.vao);
    // glVertexAttribPointer records whichever array buffer is bound at that moment, so this has to
    // come before the pointer calls.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // InstanceData is 36 floats, 144 bytes, so a run starting at instance 3 begins at byte 432.
    const std::size_t base = first * sizeof(InstanceData);
    const auto at = [base](std::size_t offset) { return reinterpret_cast<void*>(base + offset); };
    constexpr GLsizei stride = sizeof(InstanceData);
    // A mat4 attribute is fed as four vec4 columns of 16 bytes each, at locations 3 to 6.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(InstanceData, model) + c * 16));
    // Three tightly packed columns of 12 bytes; the array has no padding to a fourth float.
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(InstanceData, normal) + c * 12));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, color)));
    glVertexAttribPointer(11, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, stretch)));
    glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, color2)));
    glVertexAttribPointer(13, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, pattern)));
    // The null pointer means offset 0 in the index buffer recorded in the mesh's vertex array.
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    ++drawCalls_;
    // Widened before multiplying, so many instances of a fine mesh can't overflow an int.
    triangles_ += static_cast<std::int64_t>(m.indexCount / 3) * static_cast<std::int64_t>(count);
}

// Sets everything the 2D pass depends on, so it can run at the start of DrawUi and again when a
// command asks for a reset. It leaves the last program it touched bound, and callers must choose
// their own before drawing.
void GlRenderer::SetUpUiState(const ImDrawData& data, int width, int height) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Straight-alpha colour over what is there; the destination alpha only ever grows.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    // Display points (y down from DisplayPos) to clip space.
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    // Bottom and top are passed so that y is flipped: a display 600 points high from 0 maps y = 0
    // to clip +1 and y = 600 to -1.
    const glm::mat4 projection = glm::ortho(l, r, b, t);
    for (const UiProgram* p : {&uiTextured_, &uiSolid_}) {
        glUseProgram(p->id);
        glUniformMatrix4fv(p->projection, 1, GL_FALSE, glm::value_ptr(projection));
    }
    // Sends the veil now in force, not the one DrawUi was given, so a state reset after the veil
    // has ended doesn't bring it back.
    SetUiVeil(uiVeil_);
    glActiveTexture(GL_TEXTURE0);
    // Bound before any upload, because the index buffer is reached through this vertex array; the
    // array buffer binding isn't part of it and is made separately.
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertices_);
}

// Records the veil and gives it to both programs, since commands may switch between them. This
// changes the bound program, which is why DrawUi forgets its cached one after each call.
void GlRenderer::SetUiVeil(const ScreenVeil& veil) {
    uiVeil_ = veil;
    for (const UiProgram* p : {&uiTextured_, &uiSolid_}) {
        glUseProgram(p->id);
        glUniform4f(p->veil, veil.colour.r, veil.colour.g, veil.colour.b, veil.amount);
    }
}

// For each list, SplitUiRuns prepares the indices, both buffers are refilled, and the commands are
// walked in order alongside their runs. Order is kept because later commands paint over earlier
// ones.
void GlRenderer::DrawUi(const ImDrawData& data, const ScreenVeil& veil) {
    const int width = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
    const int height = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
    // A window without area, such as a minimised one, has nothing to draw.
    if (width <= 0 || height <= 0 || data.CmdListsCount <= 0) return;
    // Must come before SetUpUiState, which uploads uiVeil_.
    uiVeil_ = veil;
    SetUpUiState(data, width, height);
    // These three mirror the GL state to skip needless changes; 0 means unknown and forces the
    // next bind. blending starts true because SetUpUiState has just enabled it.
    GLuint program = 0;
    GLuint texture = 0;
    bool blending = true;
    const auto blend = [&blending](bool on) {
        if (on == blending) return;
        blending = on;
        if (on)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
    };
    const ImVec2 origin = data.DisplayPos, scale = data.FramebufferScale;
    constexpr GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        // The white texture's id is what marks a command as a flat fill. uiRunIndices_ is a member
        // so that its storage is reused from list to list.
        const std::vector<UiRun> runs = SplitUiRuns(list, solidTexture(), uiRunIndices_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * sizeof(ImDrawVert),
                     list.VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(uiRunIndices_.size() * sizeof(ImDrawIdx)), uiRunIndices_.data(),
                     GL_STREAM_DRAW);
        // A cursor into runs, which SplitUiRuns wrote in command order, so one forward walk
        // matches them up.
        std::size_t r = 0;
        for (int c = 0; c < list.CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list.CmdBuffer[c];
            if (cmd.UserCallback) {
                if (cmd.UserCallback == ImDrawCallback_ResetRenderState) {
                    // Restores the full state; the cached values below must then be reset to agree
                    // with it.
                    SetUpUiState(data, width, height);
                    program = texture = 0;
                    blending = true;
                } else if (cmd.UserCallback == &EndOfScreenVeil) {
                    SetUiVeil({});
                    program = 0;
                } else {
                    cmd.UserCallback(&list, &cmd);
                }
                continue;
            }
            // The clip rectangle in framebuffer pixels, whose rows run bottom up.
            const float x0 = std::max((cmd.ClipRect.x - origin.x) * scale.x, 0.0f);
            const float y0 = std::max((cmd.ClipRect.y - origin.y) * scale.y, 0.0f);
            const float x1 = std::min((cmd.ClipRect.z - origin.x) * scale.x, static_cast<float>(width));
            const float y1 = std::min((cmd.ClipRect.w - origin.y) * scale.y, static_cast<float>(height));
            const std::size_t firstRun = r;
            while (r < runs.size() && runs[r].command == c) ++r;
            // Tested after r has moved past this command's runs, so a clipped-away command doesn't
            // leave them to stall the cursor for those that follow.
            if (x1 <= x0 || y1 <= y0 || firstRun == r) continue;
            // GL counts rows from the bottom, so the lower edge is height - y1: with 600 rows and
            // a clip from 100 to 200, the box starts at 400 and is 100 high.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(height) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            const bool solid = cmd.TextureId == solidTexture();
            const GLuint wanted = solid ? uiSolid_.id : uiTextured_.id;
            if (wanted != program) {
                program = wanted;
                glUseProgram(program);
            }
            const auto id = static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd.TextureId));
            // Flat fills sample nothing, so they leave the bound texture alone and the next
            // textured command may find it still in place.
            if (!solid && id != texture) {
                texture = id;
                glBindTexture(GL_TEXTURE_2D, texture);
            }
            for (std::size_t k = firstRun; k < r; ++k) {
                blend(!runs[k].opaque);
                // The base vertex adds the command's own offset to each index, which lets 16-bit
                // indices address lists of more than 65536 vertices.
                glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(runs[k].count), indexType,
                                         reinterpret_cast<void*>(runs[k].first * sizeof(ImDrawIdx)),
                                         static_cast<GLint>(cmd.VtxOffset));
            }
        }
        // A veil reaches no further than the list it was laid in.
        if (uiVeil_.on()) {
            SetUiVeil({});
            program = 0;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

// Makes no GL calls. The indices stay relative to their command's VtxOffset, as DrawUi adds it
// when drawing. Runs come out in command order, and a command may yield none, one or several.
std::vector<GlRenderer::UiRun> GlRenderer::SplitUiRuns(const ImDrawList& list, ImTextureID solid,
                                                       std::vector<ImDrawIdx>& indices) {
    std::vector<UiRun> runs;
    indices.clear();
    indices.reserve(static_cast<std::size_t>(list.IdxBuffer.Size));
    for (int c = 0; c < list.CmdBuffer.Size; ++c) {
        const ImDrawCmd& cmd = list.CmdBuffer[c];
        // Callbacks carry no triangles; DrawUi deals with them when it reaches the command.
        if (cmd.UserCallback || cmd.ElemCount == 0) continue;
        const auto begin = static_cast<std::size_t>(cmd.IdxOffset);
        // Held to the buffer's size, so a count that reaches beyond the list isn't read.
        const std::size_t end =
            std::min(begin + cmd.ElemCount, static_cast<std::size_t>(list.IdxBuffer.Size));
        // Appends a source range to indices and either extends the last run or opens a new one.
        const auto add = [&](std::size_t from, std::size_t to, bool opaque) {
            if (to <= from) return;
            // Runs are joined by their place in the output, not in the source. Triangles that are
            // opaque, invisible and opaque again give one run of 6 indices, since the middle one
            // was never written.
            if (!runs.empty() && runs.back().command == c && runs.back().opaque == opaque &&
                runs.back().first + runs.back().count == indices.size()) {
                runs.back().count += to - from;
            } else {
                runs.push_back({c, indices.size(), to - from, opaque});
            }
            indices.insert(indices.end(), list.IdxBuffer.Data + from, list.IdxBuffer.Data + to);
        };
        // A textured pixel's alpha also depends on the texel, so the vertices can't show it to be
        // opaque.
        if (cmd.TextureId != solid) {
            add(begin, end, false);
            continue;
        }
        // Flat fills take each triangle's colour from its last vertex: a triangle with no alpha
        // there changes no pixel and is left out, one with full alpha needs no blending.
        for (std::size_t i = begin; i + 3 <= end; i += 3) {
            const std::size_t last = cmd.VtxOffset + list.IdxBuffer[static_cast<int>(i + 2)];
            // An index past the vertices would read outside the buffer, so its triangle is left
            // out.
            if (last >= static_cast<std::size_t>(list.VtxBuffer.Size)) continue;
            const unsigned alpha = (list.VtxBuffer[static_cast<int>(last)].col >> IM_COL32_A_SHIFT) & 0xFF;
            if (alpha == 0) continue;
            add(i, i + 3, alpha == 0xFF);
        }
    }
    return runs;
}

// Returns 0 for no texture. Otherwise the cache is keyed by the object's address, and the weak
// pointer beside the id tells whether that object still lives. A new upload leaves its texture
// bound.
GLuint GlRenderer::TextureFor(const std::shared_ptr<const Texture>& texture) {
    if (!texture) return 0;
    // An address can be reused by a later object once the first is freed. An expired entry is
    // therefore no match, even though its key is the same.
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
    // glTexImage2D reads width * height * 4 bytes, so 64 x 32 needs 8192. With fewer, or with a
    // size that isn't positive, a 1 x 1 texture without defined contents is made instead.
    const bool sized =
        texture->width > 0 && texture->height > 0 &&
        texture->pixels.size() >= static_cast<std::size_t>(texture->width) * texture->height * 4;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sized ? texture->width : 1, sized ? texture->height : 1, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, sized ? texture->pixels.data() : nullptr);
    // What is found here is an expired entry left at the same address; its GL texture goes before
    // the entry is overwritten, as nothing else records its id.
    if (auto it = textures_.find(texture.get()); it != textures_.end())
        glDeleteTextures(1, &it->second.second);
    // The pair holds the pixels weakly, so caching a texture doesn't keep its pixels in memory.
    textures_[texture.get()] = {texture, id};
    return id;
}

// Ids handed out earlier for the vanished pixels are invalid afterwards, so draw data that still
// names them has to be drawn first.
void GlRenderer::CollectTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.first.expired()) {
            glDeleteTextures(1, &it->second.second);
            // erase returns the next entry, so the iterator advances only in the other branch.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vm
