// Registration of the cat's component types, so content finds them by name.
#pragma once

namespace vm {

void RegisterCatTypes();

}  // namespace vm
