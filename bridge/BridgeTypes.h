// Makes the bridge's component types known to content by name.
#pragma once

namespace vm {
void RegisterBridgeTypes();
}
