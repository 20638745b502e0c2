// Driver vocabulary of the NPCs: what a person's state machine does, whether it sits at its seat,
// and how it moves over a stretch of frames.
#pragma once

namespace vm {

class ScriptDriver;

/// npc NAME                           state, seated or not, agent on or off, position
/// expect npc NAME STATE[|STATE]      the machine of NAME is in (one of) STATE
/// expect seated NAME yes|no          NAME is at its seat (its local position is the seat's origin)
/// expect moves NAME[#N] SECONDS yes|no   runs SECONDS of frames: NAME (the N-th of that name in
///                                    the scene's order) moved more than 5 cm, or not
/// expect clear NAME OBJECT SECONDS   runs SECONDS of frames: NAME never stands over OBJECT's box
///                                    collider, and walks on to at least four points of its patrol
void AddNpcVerbs(ScriptDriver& d);

}  // namespace vm
