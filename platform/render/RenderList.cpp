// Reading the 3D view out of the scene: the camera choice, its matrices and the mesh instances.
#include "platform/render/RenderList.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vm {

namespace {

bool Live(const Camera& c) {
    return c.enabled() && !c.destroying() && c.gameObject().activeInHierarchy() &&
           !c.gameObject().destroying();
}

bool Finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

}  // namespace

float DrawInstance::BoundingRadius() const {
    const float x = glm::length(glm::vec3(model[0])), y = glm::length(glm::vec3(model[1])),
                z = glm::length(glm::vec3(model[2]));
    // The unit box's half diagonal, plus how far the capsule's halves move apart along y.
    return 0.5f * std::sqrt(x * x + y * y + z * z) + capsuleStretch * y;
}

float DrawInstance::RoundRadius() const {
    const float x = glm::length(glm::vec3(model[0])), y = glm::length(glm::vec3(model[1])),
                z = glm::length(glm::vec3(model[2]));
    switch (shape) {
        case MeshShape::Sphere:
            return 0.5f * std::max({x, y, z});
        case MeshShape::Capsule:
        case MeshShape::Cylinder:
            return 0.5f * std::max(x, z);
        case MeshShape::Box:
        case MeshShape::Plane:
            break;
    }
    return 0;
}

bool CameraView::MaySee(glm::vec3 centre, float radius) const {
    // The six clip planes of OpenGL's cube (-w..w on each axis), read off the matrix's rows.
    const glm::mat4 m = glm::transpose(viewProjection());
    const glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1],
                                 m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (const glm::vec4& p : planes) {
        const float length = glm::length(glm::vec3(p));
        if (!(length > 0)) continue;
        if ((glm::dot(glm::vec3(p), centre) + p.w) / length < -radius) return false;
    }
    return true;
}

float CameraView::PixelRadius(glm::vec3 centre, float bound, float radius, int height) const {
    const float perUnit = std::abs(projection[1][1]) * static_cast<float>(height) * 0.5f;
    const bool perspective = projection[2][3] != 0.0f;
    if (!perspective) return radius * perUnit;
    const float nearest = (view * glm::vec4(centre, 1.0f)).z - bound;  // +z is forward in view space
    if (!(nearest > 1e-4f)) return std::numeric_limits<float>::infinity();
    return radius * perUnit / nearest;
}

Camera* CameraPicker::Pick(Engine& engine) {
    std::vector<Camera*> live;
    for (Camera* c : engine.FindObjectsOfType<Camera>())
        if (Live(*c)) live.push_back(c);
    // A camera that was not live last frame is the one the game just switched to.
    Camera* fresh = nullptr;
    for (Camera* c : live) {
        const bool seen = std::any_of(liveLastFrame_.begin(), liveLastFrame_.end(),
                                      [c](const Ref<Camera>& r) { return r.get() == c; });
        if (!seen) fresh = c;
    }
    liveLastFrame_.clear();
    for (Camera* c : live) liveLastFrame_.emplace_back(c);

    Camera* now = current_.get();
    if (fresh && fresh != now && now) {
        now = fresh;
    } else if (!now || !Live(*now)) {
        now = Camera::main(engine);
        if (!now && !live.empty()) now = live.front();
    }
    current_ = Ref<Camera>(now);
    return now;
}

CameraView RenderList::ViewOf(const Camera& camera, int width, int height) {
    CameraView v;
    const Transform& t = camera.transform();
    v.position = t.position();
    v.forward = t.forward();
    v.view = glm::lookAtLH(v.position, v.position + v.forward, t.up());
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    const float nearPlane = std::max(camera.nearClipPlane, 1e-3f);
    const float farPlane = std::max(camera.farClipPlane, nearPlane * 2.0f);
    if (camera.orthographic) {
        const float h = std::max(camera.orthographicSize, 1e-3f);
        v.projection = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearPlane, farPlane);
    } else {
        const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
        v.projection = glm::perspectiveLH_NO(glm::radians(fov), aspect, nearPlane, farPlane);
    }
    return v;
}

DrawInstance RenderList::InstanceOf(const MeshRenderer& r) {
    DrawInstance d;
    d.shape = r.shape;
    d.color = r.DrawColor();
    const glm::vec3 size = glm::abs(r.size);
    const float diameter = std::min(size.x, size.z);
    glm::vec3 scale = size;
    switch (r.shape) {
        case MeshShape::Box:
        case MeshShape::Sphere:
            break;
        case MeshShape::Plane:
            scale.y = 1;  // a plane has no thickness to scale
            break;
        case MeshShape::Cylinder:
            scale = {diameter, size.y, diameter};
            break;
        case MeshShape::Capsule:
            // The unit capsule is a sphere of this diameter whose halves part along y until the
            // whole reaches the renderer's height; a height below the diameter stays a sphere.
            scale = glm::vec3(diameter);
            d.capsuleStretch = diameter > 0 ? std::max(size.y / diameter - 1.0f, 0.0f) * 0.5f : 0.0f;
            break;
    }
    const glm::mat4 local = glm::scale(glm::translate(glm::mat4(1.0f), r.offset), scale);
    d.model = r.transform().WorldMatrix() * local;
    // A flat shape (a plane, a zero size) has no inverse; its normals still follow the object.
    const glm::mat3 m3(d.model);
    const float det = glm::determinant(m3);
    d.normal = std::abs(det) > 1e-12f
                   ? glm::inverseTranspose(m3)
                   : glm::mat3(glm::inverseTranspose(glm::mat3(r.transform().WorldMatrix())));
    return d;
}

void RenderList::Gather(Engine& engine, std::vector<DrawInstance>& out) {
    out.clear();
    for (const MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled() || r->destroying()) continue;
        DrawInstance d = InstanceOf(*r);
        if (!Finite(d.model)) continue;
        out.push_back(d);
    }
}

}  // namespace vm
