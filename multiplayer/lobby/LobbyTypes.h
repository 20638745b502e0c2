// Registration of the lobby's component types.
#pragma once

namespace vm {

void RegisterLobbyTypes();

}  // namespace vm
