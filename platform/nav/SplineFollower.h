// Moves its object along a Spline at a steady speed each frame (game time), looping, turning back
// at the ends or stopping at the end, and optionally facing the way it goes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/nav/Spline.h"

namespace vm {

/// What a follower does at the end of an open path.
enum class FollowMode { Loop = 0, PingPong = 1, Once = 2 };

/// Content gives the mode by name ("Loop", "PingPong", "Once") or by its number.
template <>
struct FieldTraits<FollowMode> {
    static bool Read(FollowMode& f, const nlohmann::json& j, FieldContext& ctx);
    static std::string Show(FollowMode f);
};

class SplineFollower : public Component {
    VM_COMPONENT(SplineFollower, Component)
public:
    static void Describe(TypeBuilder<SplineFollower>& t);

    Ref<Spline> spline;
    float speed = 1;  ///< world units per second along the path
    FollowMode mode = FollowMode::Loop;
    /// Turns the object to look along the path (its forward is the direction of travel).
    bool faceDirection = true;
    /// How far along the path the object is; content may set where it starts.
    float distance = 0;

    /// The object of the path it follows (the one carrying the Spline), or null.
    GameObject* splineObject() const { return spline ? &spline->gameObject() : nullptr; }
    /// A Once follower that has reached the end.
    bool finished() const { return finished_; }
    /// Puts the object on the path at `distance` now, without waiting for the next frame.
    void Place();

protected:
    /// A path laid out under the object that walks it (as in a template) would move with it; it is
    /// moved out beside the walker, keeping where it was laid out.
    void Start() override;
    void Update() override;

private:
    float direction_ = 1;  // -1 on the way back of a ping-pong
    bool finished_ = false;
};

}  // namespace vm
