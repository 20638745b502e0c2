/*
 * Publishes the camera's projection settings as named fields and finds the main camera by tag,
 * searching anew on each call.
 */
#include "platform/core/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

namespace vm {

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane);
}

Camera* Camera::main(Engine& engine) {
    // A tagged object whose camera is missing or disabled is passed over, so a later one can still
    // be chosen.
    for (GameObject* o : engine.FindGameObjectsWithTag("MainCamera"))
        if (Camera* c = o->GetComponent<Camera>(); c && c->enabled()) return c;
    return nullptr;
}

}  // namespace vm
