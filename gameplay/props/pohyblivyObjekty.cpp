/*
 * Pushes the prop with the same fixed force whenever an object tagged as the player starts
 * colliding with it.
 */
#include "gameplay/props/pohyblivyObjekty.h"

#include "platform/physics/Rigidbody.h"

namespace vm {

void pohyblivyObjekty::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Player")) return;
    if (auto* rb = gameObject().GetComponent<Rigidbody>()) rb->AddForce(glm::vec3(1, 1, 1));
}

}  // namespace vm
