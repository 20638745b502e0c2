// Driver vocabulary for UI that a scene carries itself rather than a panel (the menu's pose
// buttons): found by its path in the scene.
#pragma once

namespace vm {

class ScriptDriver;

/// tapobject PATH   taps the centre of the active scene object at PATH ("PoseButtons/SitBtn": a
///                  root object's name, then children) as a finger would, then one frame; fails
///                  when nothing is there, when it is hidden, or when another element covers it
void AddSceneUiVerbs(ScriptDriver& d);

}  // namespace vm
