// Makes the level HUD known to content by name.
#pragma once

namespace vm {

void RegisterHudTypes();

}  // namespace vm
