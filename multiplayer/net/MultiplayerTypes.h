// Registration of the map scenes' component types: the room layer and the networked cat.
#pragma once

namespace vm {

void RegisterMultiplayerTypes();

}  // namespace vm
