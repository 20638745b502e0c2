/*
 * Registers sixteen component types with the type registry in a single call, covering the room
 * layer, the cat, the combat parts and the on-screen displays. A new component of these scenes has
 * to be added to the list as well as included, because an include alone registers nothing.
 */
#include "multiplayer/net/MultiplayerTypes.h"

#include "multiplayer/cat/CatMapScene.h"
#include "multiplayer/combat/CombatParts.h"
#include "multiplayer/combat/PlayerDamage.h"
#include "multiplayer/combat/PlayerNetworkController.h"
#include "multiplayer/cat/prenosinfa.h"
#include "multiplayer/cat/skriptnaMP.h"
#include "multiplayer/net/NetworkRoom.h"
#include "multiplayer/net/NetworkedObject.h"
#include "multiplayer/ui/DrawPlayerName.h"
#include "multiplayer/ui/ScoreBoard.h"
#include "multiplayer/ui/ScoreObject.h"
#include "multiplayer/ui/bl_ChatRoom.h"
#include "platform/core/TypeRegistry.h"

namespace vm {

void RegisterMultiplayerTypes() {
    RegisterTypes<NetworkRoom, NetworkedObject, skriptnaMP, prenosinfa, CatMapScene, DrawPlayerName,
                  bl_ChatRoom, ScoreBoard, PlayerNetworkController, PlayerDamage, RespawnController,
                  RagdollBody, WeaponModel, FighterControl, CombatRound, ScoreObject>();
}

}  // namespace vm
