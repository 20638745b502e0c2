// Makes the sound components of the game known to content by name.
#pragma once

namespace vm {
void RegisterSoundTypes();
}
