/*
 * Passes the lobby's one component type, ConnectMenu, to the type registry.
 */
#include "multiplayer/lobby/LobbyTypes.h"

#include "multiplayer/lobby/ConnectMenu.h"
#include "platform/core/TypeRegistry.h"

namespace vm {

void RegisterLobbyTypes() { RegisterTypes<ConnectMenu>(); }

}  // namespace vm
