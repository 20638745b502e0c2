// Makes the scene controllers and the start and loading panels known to content by name.
#pragma once

namespace vm {
void RegisterSceneTypes();
}
