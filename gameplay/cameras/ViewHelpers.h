// Small components the level content puts on cameras and scenery: the follow camera's pull-in,
// physics that wakes near the cat, objects that face the camera, hide, spin or tumble, and two
// developer aids for the desktop game. Each works from its own update, trigger contacts or enable
// hooks; no other code calls them.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ContactHandler.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace vm {

class Camera;
class MeshRenderer;

/// The follow camera, a child of the rig that follows the cat. In "Level1" (the shop, whose
/// shelves stand close) it pulls in towards the rig when something stands between them; the
/// distances are in the rig's units, so content sets them to suit the camera's framing.
class kamera : public Component, public ContactHandler {
    VM_COMPONENT(kamera, Component)
public:
    static void Describe(TypeBuilder<kamera>& t);
    float minDistance = 0.55f;
    float maxDistance = 0.6f;
    float smooth = 3;
    /// The near limit while the camera's trigger touches shelves (tag "regaly").
    float shelfMinDistance = 0.35f;

    float distance() const { return distance_; }
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

protected:
    void Awake() override;
    void Update() override;

private:
    glm::vec3 dollyDir_{0.0f};
    float distance_ = 0;
    float openMinDistance_ = 0.55f;  // the near limit away from shelves, as the content set it
};

/// Physics near the cat: the rigid bodies of the direct children sleep as kinematic bodies until
/// the cat enters the trigger.
class Optimal : public Component, public ContactHandler {
    VM_COMPONENT(Optimal, Component)
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void SetChildrenKinematic(bool kinematic);
};

/// Turns the object like the main camera, plus a fixed offset.
class SimpleFaceCamera : public Component {
    VM_COMPONENT(SimpleFaceCamera, Component)
public:
    static void Describe(TypeBuilder<SimpleFaceCamera>& t);
    glm::vec3 fixedRotation{0.0f};  ///< degrees

protected:
    void Start() override;
    void Update() override;

private:
    Ref<Camera> actualCamera_;
};

/// Each time its object is enabled, it switches itself off 4 s later.
class HideAfterActive : public Component {
    VM_COMPONENT(HideAfterActive, Component)
public:
    static void Describe(TypeBuilder<HideAfterActive>& t);
    static constexpr float kSeconds = 4;
    void Hide();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// Shows the renderers under `RendererOBject` (or under its own object when the link is empty)
/// while the cat stands in its trigger, and hides them when it leaves.
class HideShowRender : public Component, public ContactHandler {
    VM_COMPONENT(HideShowRender, Component)
public:
    static void Describe(TypeBuilder<HideShowRender>& t);
    Ref<GameObject> RendererOBject;

    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

protected:
    void Start() override;

private:
    void Show(bool show);
    std::vector<Ref<MeshRenderer>> renderers_;
    bool enter_ = false;
};

/// Spins about the vertical axis at 100 degrees per second.
class Rotate : public Component {
    VM_COMPONENT(Rotate, Component)
public:
    static constexpr float kDegreesPerSecond = 100;

protected:
    void Start() override;
    void Update() override;

private:
    glm::vec3 angle_{0.0f};
};

/// Tumbles by a small fixed turn about its own axes every frame.
class randomRotate : public Component {
    VM_COMPONENT(randomRotate, Component)
protected:
    void Update() override;

private:
    float x_ = 0.1f, y_ = 0.1f, z_ = 0.1f;
};

/// Keeps only the object's heading and pitch from its placed rotation: roll is dropped, so a prop
/// placed tilted sideways stands level across.
class rotace_z : public Component {
    VM_COMPONENT(rotace_z, Component)
protected:
    void Start() override;
};

/// Developer aid: the right mouse button turns the camera rig "CameraP", the wheel zooms, the
/// middle button puts everything back.
class test_mera_ch : public Component {
    VM_COMPONENT(test_mera_ch, Component)
public:
    static constexpr float kTurnPerUnit = 10;
    static constexpr float kZoomPerUnit = 20;
    static constexpr float kMinFieldOfView = 10;

protected:
    void Start() override;
    void Update() override;

private:
    Ref<GameObject> cameraParent_;
    glm::vec3 defaultPosition_{0.0f};
    glm::quat defaultRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float defaultZoom_ = 60;
};

/// Developer aid: logs "space" while the space key is held and "aa" on each press of G.
class screenshots : public Component {
    VM_COMPONENT(screenshots, Component)
public:
    int counter() const { return counter_; }

protected:
    void Update() override;

private:
    int counter_ = 0;
};

void RegisterViewHelperTypes();

}  // namespace vm
