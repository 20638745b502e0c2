// Makes the main menu, level selection and top-up panels known to content by name.
#pragma once

namespace vm {
void RegisterMenuTypes();
}
