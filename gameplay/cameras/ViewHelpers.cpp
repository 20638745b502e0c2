/*
 * Moves cameras, wakes physics and switches scenery through small components that share no state
 * with one another. The follow camera does the most: it casts a ray from its parent out to its far
 * limit each frame, turns the first obstacle into a distance and eases its own local position
 * towards it, while its trigger contacts change the near limit that the next frame uses. The
 * others react to the player's trigger contacts, run a timer or rewrite a rotation. Values
 * captured in Awake or Start, such as the direction, renderers and default view, are what the
 * later callbacks work from.
 */
#include "gameplay/cameras/ViewHelpers.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace vm {

namespace {

constexpr const char* kPlayerTag = "Player";
constexpr const char* kShelvesTag = "regaly";
constexpr const char* kPullInScene = "Level1";
constexpr float kTriggerRadius = 0.15f;

// Starts at `t` itself, so an object counts as within its own root; the walk ends with false once
// a transform has no parent.
bool Within(const Transform& t, const Transform& root) {
    for (const Transform* p = &t; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

}  // namespace

// ---- kamera ----

void kamera::Describe(TypeBuilder<kamera>& t) {
    t.field("minDistance", &kamera::minDistance)
        .field("maxDistance", &kamera::maxDistance)
        .field("smooth", &kamera::smooth)
        .field("shelfMinDistance", &kamera::shelfMinDistance);
}

void kamera::Awake() {
    // The placed offset from the rig supplies only the direction and the first distance. A camera
    // placed exactly on the rig has no direction to normalise, so it takes -Z instead of dividing
    // by zero.
    const glm::vec3 local = transform().localPosition;
    distance_ = glm::length(local);
    dollyDir_ = distance_ > 0 ? local / distance_ : glm::vec3(0, 0, -1);
    // Saved before any contact can overwrite `minDistance`; OnTriggerExit restores the near limit
    // from this copy.
    openMinDistance_ = minDistance;
    // Shelves are only met in the shop; a camera placed without a trigger of its own gets one there.
    if (engine().activeScene().name == kPullInScene && !gameObject().GetComponent<Collider>()) {
        auto* trigger = gameObject().AddComponent<SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = kTriggerRadius;
    }
}

void kamera::Update() {
    // In other scenes the camera keeps its placed local position, and distance() keeps the length
    // measured in Awake.
    if (engine().activeScene().name != kPullInScene) return;
    Transform* parent = transform().parent();
    if (!parent) return;
    const glm::vec3 from = parent->position();
    // TransformPoint applies the rig's rotation and scale. On a rig scaled by 2, a maxDistance of
    // 0.6 makes the ray 1.2 world units long.
    const glm::vec3 wanted = parent->TransformPoint(dollyDir_ * maxDistance);
    const glm::vec3 line = wanted - from;
    const float length = glm::length(line);
    // The far limit stands unless a hit below shortens it.
    distance_ = maxDistance;
    if (length > 0) {
        // The rig sits inside the cat it follows: the cat's own colliders never block its view,
        // and triggers (task zones) do not either.
        const Transform* cat = parent->parent();
        // The first hit outside the cat decides, and later ones are not looked at. On a ray of
        // 1.2, a hit at 1.14 gives 1.14 / 1.2 * 0.6 = 0.57; one at 0.6 gives 0.3, which is raised
        // to the near limit of 0.55, or 0.35 at the shelves. The clamp requires both near limits
        // to stay at or below maxDistance.
        for (const RaycastHit& hit : Physics::Of(engine()).RaycastAll(
                 from, line / length, length, kDefaultRaycastLayers, QueryTriggers::Ignore)) {
            const GameObject* o = hit.gameObject();
            if (!o || (cat && Within(o->transform(), *cat))) continue;
            // The hit is in world units; the limits are along the rig's own (possibly scaled) axis.
            distance_ = std::clamp(hit.distance / length * maxDistance, minDistance, maxDistance);
            break;
        }
    }
    // The share of the remaining gap closed in this frame: with smooth at 3, a frame of 1/60 s
    // closes 0.05 of it. The upper bound of 1 keeps a long frame from overshooting the target.
    const float t = std::clamp(engine().time().deltaTime * smooth, 0.0f, 1.0f);
    transform().localPosition = glm::mix(transform().localPosition, dollyDir_ * distance_, t);
}

// Only the lower bound of the clamp in Update changes, so the camera eases to the new limit
// instead of jumping.
void kamera::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag(kShelvesTag)) minDistance = shelfMinDistance;
}

void kamera::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag(kShelvesTag)) minDistance = openMinDistance_;
}

// ---- Optimal ----

void Optimal::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag(kPlayerTag)) SetChildrenKinematic(false);
}

void Optimal::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag(kPlayerTag)) SetChildrenKinematic(true);
}

// Children without a Rigidbody are skipped. The state before the first contact is the one set in
// the content, since only the two trigger callbacks lead here.
void Optimal::SetChildrenKinematic(bool kinematic) {
    for (Transform* child : transform().children())
        if (auto* body = child->gameObject().GetComponent<Rigidbody>()) body->isKinematic = kinematic;
}

// ---- SimpleFaceCamera ----

void SimpleFaceCamera::Describe(TypeBuilder<SimpleFaceCamera>& t) {
    t.field("fixedRotation", &SimpleFaceCamera::fixedRotation);
}

// Looked up once; if there is no main camera at this moment, Update leaves the rotation alone.
void SimpleFaceCamera::Start() { actualCamera_ = Camera::main(engine()); }

void SimpleFaceCamera::Update() {
    if (!actualCamera_) return;
    // Copies the camera's angles rather than aiming at its position: a camera at (10, 90, 0) with
    // an offset of (0, 180, 0) gives (10, 270, 0).
    transform().SetEulerAngles(actualCamera_->transform().eulerAngles() + fixedRotation);
}

// ---- HideAfterActive ----

void HideAfterActive::Describe(TypeBuilder<HideAfterActive>& t) { t.op("Hide", &HideAfterActive::Hide); }

// The name must stay the same here, in OnDisable and in the binding made by Describe.
void HideAfterActive::OnEnable() { Invoke("Hide", kSeconds); }
// A hide still pending from an earlier showing must not cut the next one short.
void HideAfterActive::OnDisable() { CancelInvoke("Hide"); }
void HideAfterActive::Hide() { gameObject().SetActive(false); }

// ---- HideShowRender ----

void HideShowRender::Describe(TypeBuilder<HideShowRender>& t) {
    t.field("RendererOBject", &HideShowRender::RendererOBject);
}

// The list is built once, so renderers added later are not switched. Nothing is hidden here: the
// placed state lasts until the first contact.
void HideShowRender::Start() {
    GameObject& from = RendererOBject ? *RendererOBject : gameObject();
    for (MeshRenderer* r : from.GetComponentsInChildren<MeshRenderer>(true)) renderers_.emplace_back(r);
    if (renderers_.empty()) log().Debug("HideShowRender: '" + name() + "' has no renderers to switch");
}

// Stay contacts repeat for as long as the player remains inside; `enter_` lets only the first one
// switch the renderers, until an exit clears it.
void HideShowRender::OnTriggerStay(Collider& other) {
    if (enter_ || !other.gameObject().CompareTag(kPlayerTag)) return;
    enter_ = true;
    Show(true);
}

void HideShowRender::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    enter_ = false;
    Show(false);
}

void HideShowRender::Show(bool show) {
    for (auto& r : renderers_)
        if (r) r->SetEnabled(show);
}

// ---- Rotate, randomRotate, rotace_z ----

void Rotate::Start() { angle_ = transform().eulerAngles(); }

// The angle is accumulated in `angle_` instead of being read back, because Euler angles read from
// a rotation may return as a different, equivalent triple. Writing all three also holds x and z at
// their Start values. A frame of 0.02 s adds 2 degrees.
void Rotate::Update() {
    angle_.y += engine().time().deltaTime * kDegreesPerSecond;
    transform().SetEulerAngles(angle_);
}

// The turn is per frame, not per second: 0.1 degrees on each axis comes to 6 degrees a second at
// 60 frames per second and 3 at 30.
void randomRotate::Update() { transform().Rotate({x_, y_, z_}); }

void rotace_z::Start() {
    const glm::vec3 e = transform().eulerAngles();
    transform().SetEulerAngles({e.x, e.y, 0});
}

// ---- developer aids ----

void test_mera_ch::Start() {
    if (GameObject* p = engine().Find("CameraP")) cameraParent_ = p;
    if (!cameraParent_) log().Debug("test_mera_ch: no CameraP; the mouse does not turn the view");
    if (Camera* cam = Camera::main(engine())) {
        defaultPosition_ = cam->transform().position();
        defaultZoom_ = cam->fieldOfView;
    }
    if (cameraParent_) defaultRotation_ = cameraParent_->transform().rotation();
}

void test_mera_ch::Update() {
    Input& input = Input::Of(engine());
    Camera* cam = Camera::main(engine());
    if (input.GetMouseButton(1) && cameraParent_) {
        const float turn = input.GetAxisRaw("Mouse X") * kTurnPerUnit;
        const float tilt = input.GetAxisRaw("Mouse Y") * 0;
        cameraParent_->transform().Rotate({tilt, turn, 0});
    }
    // An axis value of -0.1 takes 2 degrees off the field of view. The floor of 10 is the only
    // limit applied.
    if (cam)
        cam->fieldOfView = std::max(kMinFieldOfView,
                                    cam->fieldOfView + input.GetAxisRaw("Mouse ScrollWheel") * kZoomPerUnit);
    // Handled last, so while the middle button is held the defaults from Start win over a turn or
    // zoom made in the same frame.
    if (input.GetMouseButton(2)) {
        if (cam) {
            cam->transform().SetPosition(defaultPosition_);
            cam->fieldOfView = defaultZoom_;
        }
        if (cameraParent_) cameraParent_->transform().SetRotation(defaultRotation_);
    }
}

void screenshots::Update() {
    Input& input = Input::Of(engine());
    if (input.GetKey("space")) log().Debug("space");
    if (input.GetKeyDown("g")) {
        log().Debug("aa");
        ++counter_;
    }
}

void RegisterViewHelperTypes() {
    RegisterTypes<kamera, Optimal, SimpleFaceCamera, HideAfterActive, HideShowRender, Rotate, randomRotate,
                  rotace_z, test_mera_ch, screenshots>();
}

}  // namespace vm
