// Reading the 3D view out of the scene: the camera choice, its matrices and the mesh instances.
#include "platform/render/RenderList.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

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
    const Material& look = r.DrawMaterial();
    d.pattern = look.pattern;
    d.color2 = look.color2;
    d.patternScale = look.scale;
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
    d.transform = &r.transform();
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

namespace {

/// Where the segment p + t (q - p), t in [0, 1], enters the unit box [-0.5, 0.5]^3; nullopt when it
/// misses it or starts inside it.
std::optional<float> EntersUnitBox(glm::vec3 p, glm::vec3 q) {
    const glm::vec3 d = q - p;
    float enter = 0, leave = 1;
    bool inside = true;
    for (int a = 0; a < 3; ++a) {
        if (p[a] < -0.5f || p[a] > 0.5f) inside = false;
        if (std::abs(d[a]) < 1e-9f) {
            if (p[a] < -0.5f || p[a] > 0.5f) return std::nullopt;
            continue;
        }
        float t0 = (-0.5f - p[a]) / d[a], t1 = (0.5f - p[a]) / d[a];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return std::nullopt;
    }
    if (inside) return std::nullopt;
    return enter;
}

bool InTree(const Transform* t, const Transform* root) {
    for (; t; t = t->parent())
        if (t == root) return true;
    return false;
}

}  // namespace

int RenderList::FadeOccluders(glm::vec3 eye, const std::vector<glm::vec3>& targets, float clearance,
                              float alpha, float cutAwayRadius, const Transform* keep,
                              std::vector<DrawInstance>& instances) {
    int faded = 0;
    for (DrawInstance& d : instances) {
        // A glass pane in the way tints the cat as a wall hides it: it fades (or goes) too.
        if (!(d.color.a > 0.0f)) continue;
        if (keep && InTree(d.transform, keep)) continue;
        // Boxes, and the box round any other shape: close enough for telling what is in the way.
        const glm::mat4 inverse = glm::inverse(d.model);
        if (!Finite(inverse)) continue;
        const glm::vec3 p = glm::vec3(inverse * glm::vec4(eye, 1.0f));
        for (const glm::vec3 target : targets) {
            const float length = glm::distance(eye, target);
            if (!(length > clearance)) continue;
            const glm::vec3 end = eye + (target - eye) * ((length - clearance) / length);
            if (!EntersUnitBox(p, glm::vec3(inverse * glm::vec4(end, 1.0f)))) continue;
            d.color.a = d.BoundingRadius() >= cutAwayRadius ? 0.0f : std::min(d.color.a, alpha);
            ++faded;
            break;
        }
    }
    return faded;
}

int RenderList::AddBlobShadows(Engine& engine, glm::vec3 eye, int limit, std::vector<DrawInstance>& out) {
    struct Caster {
        Transform* root;  ///< what the ground ray must look past: the caster's own colliders
        glm::vec3 centre;
        glm::vec2 half;  ///< half the footprint across and along the object
        float yaw;       ///< radians
        float distance;
    };
    std::vector<Caster> casters;
    const auto addCaster = [&casters, eye](Transform& at, Transform& root, glm::vec2 half) {
        if (!(std::min(half.x, half.y) > 0.01f) || !(std::max(half.x, half.y) < 50.0f)) return;
        const glm::vec3 c = at.position();
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) return;
        const glm::vec3 f = at.forward();
        const float yaw = std::abs(f.x) + std::abs(f.z) > 1e-4f ? std::atan2(f.x, f.z) : 0.0f;
        casters.push_back({&root, c, half, yaw, glm::distance(c, eye)});
    };
    if (GameObject* player = engine.FindWithTag("Player"); player && player->activeInHierarchy()) {
        // The cat's model: its solid contact box gives the footprint.
        glm::vec2 half(0.12f, 0.22f);
        if (const auto* box = player->GetComponent<BoxCollider>())
            half = 0.5f * glm::vec2(box->size.x, box->size.z);
        // Its capsule sits on an ancestor; the ray must look past that too.
        Transform* root = &player->transform();
        for (Transform* t = root; t; t = t->parent())
            if (t->gameObject().GetComponent<CharacterController>()) {
                root = t;
                break;
            }
        addCaster(player->transform(), *root, half);
    }
    for (Rigidbody* body : engine.FindObjectsOfType<Rigidbody>()) {
        if (!body->enabled() || body->isKinematic || !body->gameObject().activeInHierarchy()) continue;
        if (const auto* box = body->gameObject().GetComponent<BoxCollider>()) {
            const glm::vec3 scale = glm::abs(body->transform().lossyScale());
            addCaster(body->transform(), body->transform(),
                      0.5f * glm::vec2(box->size.x * scale.x, box->size.z * scale.z));
        } else if (const auto* sphere = body->gameObject().GetComponent<SphereCollider>()) {
            const glm::vec3 scale = glm::abs(body->transform().lossyScale());
            addCaster(body->transform(), body->transform(),
                      glm::vec2(sphere->radius * std::max(scale.x, scale.z)));
        }
    }
    std::sort(casters.begin(), casters.end(),
              [](const Caster& a, const Caster& b) { return a.distance < b.distance; });
    if (limit >= 0 && casters.size() > static_cast<std::size_t>(limit))
        casters.resize(static_cast<std::size_t>(limit));

    int added = 0;
    for (const Caster& c : casters) {
        // The first solid surface below that is not part of the caster itself.
        constexpr float kReach = 6.0f;
        const glm::vec3 from = c.centre + glm::vec3(0, 0.05f, 0);
        std::optional<RaycastHit> ground;
        for (const RaycastHit& hit : Physics::Of(engine).RaycastAll(
                 from, glm::vec3(0, -1, 0), kReach, kDefaultRaycastLayers, QueryTriggers::Ignore)) {
            if (const Collider* hitCollider = hit.collider.get();
                hitCollider && InTree(&hitCollider->transform(), c.root))
                continue;
            ground = hit;
            break;
        }
        if (!ground) continue;
        const float height = std::max(c.centre.y - ground->point.y, 0.0f);
        // Higher up, the shadow grows fainter and a little wider, as a soft light's would.
        const float fade = std::clamp(1.0f - height / 2.5f, 0.15f, 1.0f);
        const glm::vec3 at = ground->point + glm::vec3(0, 0.006f, 0);
        for (const auto& [grow, darkness] : {std::pair{1.3f, 0.14f}, std::pair{0.85f, 0.2f}}) {
            DrawInstance d;
            d.shape = MeshShape::Cylinder;
            const glm::vec2 r = c.half * grow * (1.0f + 0.25f * (1.0f - fade));
            d.model = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), at), c.yaw, glm::vec3(0, 1, 0)),
                                 glm::vec3(2 * r.x, 0.002f, 2 * r.y));
            d.normal = glm::mat3(1.0f);
            d.color = glm::vec4(0.05f, 0.04f, 0.06f, darkness * fade);
            out.push_back(d);
        }
        ++added;
    }
    return added;
}

}  // namespace vm
