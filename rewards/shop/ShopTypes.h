// The wardrobe's component types, for templates to name.
#pragma once

namespace vm {

void RegisterShopTypes();

}  // namespace vm
