// Makes the settings, exit, logout and side-bar panels known to content by name.
#pragma once

namespace vm {
void RegisterSettingsTypes();
}
