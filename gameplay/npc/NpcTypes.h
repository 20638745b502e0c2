// Registration of the NPC components, so level content finds them by name.
#pragma once

namespace vm {

void RegisterNpcTypes();

}  // namespace vm
