// Makes the engine's own component types known to content by name.
#pragma once

namespace vm {
void RegisterPlatformTypes();
}
