// Makes the advertising components known to content by name.
#pragma once

namespace vm {
void RegisterAdTypes();
}
