// Makes the start, menu and loading scenes' controllers and their panels known to content by name.
#pragma once

namespace vm {
void RegisterSceneTypes();
}
