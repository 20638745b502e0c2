// Makes the progress store's component types known to content by name.
#pragma once

namespace vm {
void RegisterProgressTypes();
}
