/*
 * Registers the engine's built-in component classes in a single RegisterTypes call, with the class
 * list given as template arguments.
 */
#include "platform/content/PlatformTypes.h"

#include "platform/ai/NpcStateMachine.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/input/GameButton.h"
#include "platform/input/Joystick.h"
#include "platform/nav/Nav.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Widgets.h"

namespace vm {

void RegisterPlatformTypes() {
    // A class missing from this list is not registered here. Adding one takes its name here and an
    // include that declares it, since template arguments must be declared types.
    RegisterTypes<Camera, AudioSource, RectTransform, Canvas, CanvasScaler, CanvasGroup, Text, Image, Button,
                  Slider, ScrollRect, Animator, Animation, Joystick, GameButton, BoxCollider, SphereCollider,
                  CapsuleCollider, Rigidbody, CharacterController, MeshRenderer, Spline, SplineFollower, Door,
                  Pickup, NavMeshAgent, NpcStateMachine>();
}

}  // namespace vm
