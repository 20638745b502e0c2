// A camera of the scene; the one tagged "MainCamera" is the main camera.
#pragma once

#include "platform/core/Component.h"

namespace vm {

class Camera : public Component {
    VM_COMPONENT(Camera, Component)
public:
    static void Describe(TypeBuilder<Camera>& t);
    /// The first active, enabled camera on an object tagged "MainCamera"; null when none.
    static Camera* main(Engine& engine);

    bool orthographic = false;
    float orthographicSize = 5;
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
};

}  // namespace vm
