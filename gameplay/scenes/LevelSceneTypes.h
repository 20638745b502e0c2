// Makes the level scenes' controller known to content by name.
#pragma once

namespace vm {

void RegisterLevelSceneTypes();

}  // namespace vm
