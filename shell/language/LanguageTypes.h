// Makes the language components known to content by name.
#pragma once

namespace vm {
void RegisterLanguageTypes();
}
