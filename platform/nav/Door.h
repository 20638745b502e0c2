// A house door: its trigger zone opens it when the player walks in and closes it a moment after
// the last of the player's colliders has left. The leaf swings about its own vertical axis.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/physics/ContactHandler.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <vector>

namespace vm {

class Collider;

/// Needs a trigger collider on its object (the zone in front of and behind the door). The player's
/// colliders ride on its character capsule, which is enough for the zone to see them.
class Door : public Component, public ContactHandler {
    VM_COMPONENT(Door, Component)
public:
    static void Describe(TypeBuilder<Door>& t);

    /// The part that swings; empty: this object.
    Ref<GameObject> leaf;
    float openAngle = 90;       ///< degrees about the leaf's local up axis, sign gives the side
    float swingSeconds = 0.6f;  ///< time from shut to fully open
    float closeDelay = 1.5f;    ///< seconds after the player has gone before it swings shut
    std::string playerTag = "Player";
    std::shared_ptr<const AudioClip> openSound;
    std::shared_ptr<const AudioClip> closeSound;

    /// Swinging open or open.
    bool isOpen() const { return open_; }
    /// 0 shut, 1 fully open.
    float openness() const { return progress_; }
    void Open();
    void Close();

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

protected:
    void Start() override;
    void Update() override;

private:
    Transform& Leaf() const;
    bool PlayerInside();
    void PlayClip(const std::shared_ptr<const AudioClip>& clip);

    std::vector<Ref<Collider>> inside_;  // the player's colliders in the zone
    glm::quat shut_{1, 0, 0, 0};         // the leaf's local rotation when closed
    float progress_ = 0;
    float closeAt_ = -1;  // game time to close at; negative: no close pending
    bool open_ = false;
};

}  // namespace vm
