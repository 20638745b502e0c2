// Makes the level-end and pause panels known to content by name.
#pragma once

namespace vm {
void RegisterLevelEndTypes();
}
