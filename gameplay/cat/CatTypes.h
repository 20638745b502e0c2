// Registration of the cat's component types and the level HUD, so content finds them by name.
#pragma once

namespace vm {

void RegisterCatTypes();

}  // namespace vm
