// Driver vocabulary of a running level: moving the cat to what it should touch, the HUD's task
// lines, and fingers held on the HUD's touch buttons.
#pragma once

namespace vm {

class ScriptDriver;

/// warp NAME              moves the cat to the first active object named NAME so that it touches
///                        it, facing it: standing inside its trigger (on the floor, or on whatever
///                        the trigger covers), or against its solid colliders; what hangs in the
///                        air out of reach is entered in the air. The cat's capsule is moved (not
///                        walked); then one frame of a physics step's length runs, whose step
///                        reports the contacts as any step would (the old ones end, the new ones
///                        begin) before the cat moves again. Paused (time scale 0), they wait.
/// warp PREFIX*           the same for the nearest active object whose name starts with PREFIX
/// warp tag:TAG           the nearest active object tagged TAG
/// warp component:TYPE    the nearest active object with a component of type TYPE
///                        (objects of the cat itself and objects without colliders are skipped)
/// warp ... N             the N-th (from 1) of those objects in the order of the scene instead:
///                        several objects may share one name (`warp mesh_cooler_01 3`)
/// warp ... facing DEG    the same spot with the cat facing DEG degrees (0 = +z, 90 = +x): a
///                        slide's ride starts only at the headings that slide takes
/// warp at X Z            the cat on the highest floor at world (X, Z) that it fits on (then
///                        one frame, as above); `facing DEG` may follow
/// expect cat near NAME D the cat's root is within D units of the origin of the nearest active
///                        object that NAME finds (as warp's NAME, PREFIX* or tag:TAG)
/// hud                    prints the six task lines of the level HUD: `hud I "TEXT"`
/// expect hud I TEXT      task line I (0..5) shows exactly TEXT
/// touch PANEL.FIELD down|up   puts a finger down on the centre of the element a panel's link
///                        field names (as `tap` finds it) and keeps it there, or lifts it; one
///                        frame runs after each. Fails when the element is hidden or another
///                        element is on top at its centre. The HUD's touch buttons follow fingers.
/// touch ID down|move|up X Y | touch ID cancel   a finger by number at screen pixel X Y
void AddLevelVerbs(ScriptDriver& d);

}  // namespace vm
