// Makes the panel framework's components known to content by name.
#pragma once

namespace vm {
void RegisterPanelTypes();
}
