// Driver vocabulary of the scene flow: which level the loading scene opens next.
#pragma once

namespace vm {

class ScriptDriver;

/// setlevel N    BrawnManager.tempLevelId = N: the next "LoadScene" opens "Level" + N
void AddSceneVerbs(ScriptDriver& d);

}  // namespace vm
