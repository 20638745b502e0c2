// Driver vocabulary of the player's controls (the on-screen joystick held like a thumb, keys and
// fingers) and of what animators play.
#pragma once

namespace vm {

class ScriptDriver;

/// joystick V H                 holds the live on-screen joystick at vertical V and horizontal H
///                              (each -1..1) until `joystick off`; touch down fires when it was free
/// joystick off                 lets the joystick go (touch up)
/// key NAME down|up|tap         holds or releases a key ("w", "space", "left shift"); tap holds it
///                              for one frame
/// touch ID down|move|up X Y    finger ID at screen pixel X Y (origin bottom-left); touch ID cancel
/// expect joystick V H          the live joystick's vertical and horizontal axes (within 0.001)
/// animator OBJECT              prints each layer of the animator on the active object OBJECT:
///                              "layer L STATE at T" (plus "-> NEXT" while fading), then
///                              "param NAME VALUE" for every parameter
/// expect animator OBJECT STATE [LAYER]   that animator's current state on LAYER (0) is STATE
void AddInputVerbs(ScriptDriver& d);

}  // namespace vm
